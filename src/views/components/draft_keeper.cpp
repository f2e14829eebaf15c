#include "views/components/draft_keeper.h"

DraftKeeper::DraftKeeper(QString form, std::function<std::optional<QByteArray>()> snapshot, QObject* parent)
    : QObject(parent),
      m_form(std::move(form)),
      m_snapshot(std::move(snapshot)),
      m_store(DraftStore::forSignedInUser()) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &DraftKeeper::_write);
}

DraftKeeper::~DraftKeeper() {
    finish();
}

std::optional<QByteArray> DraftKeeper::stored() const {
    return m_store ? m_store->read(m_form) : std::nullopt;
}

void DraftKeeper::start() {
    m_started = true;
}

void DraftKeeper::changed() {
    if (!m_store || !m_started || m_finished) return;
    // Taken now, while the form is whole; only the write waits.
    m_unwritten = m_snapshot();
    m_timer.start();
}

void DraftKeeper::finish() {
    m_timer.stop();
    _write();
    m_finished = true;
}

void DraftKeeper::discard() {
    m_timer.stop();
    m_unwritten.reset();
    if (m_store) m_store->remove(m_form);
}

void DraftKeeper::_write() {
    if (!m_store || !m_unwritten) return;
    const std::optional<QByteArray> bytes = *std::exchange(m_unwritten, std::nullopt);
    if (bytes)
        m_store->write(m_form, *bytes);
    else
        m_store->remove(m_form);
}
