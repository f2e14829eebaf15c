/*
 * Keeps the window's geometry and the last tab index in an INI file through QSettings, under
 * window/geometry and window/tab. save writes both and syncs at once, and restore and tab read
 * them back with fallbacks.
 */
#include "platform/window_memory.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

namespace {

const QString kGeometry = QStringLiteral("window/geometry");
const QString kTab = QStringLiteral("window/tab");

}  // namespace

WindowMemory::WindowMemory(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

WindowMemory::~WindowMemory() = default;

QString WindowMemory::defaultFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("window.ini"));
}

bool WindowMemory::restore(QWidget* window) const {
    const QByteArray geometry = m_settings->value(kGeometry).toByteArray();
    // An empty value means nothing was stored, so restoreGeometry is not called.
    return !geometry.isEmpty() && window->restoreGeometry(geometry);
}

int WindowMemory::tab() const {
    bool ok = false;
    const int tab = m_settings->value(kTab).toInt(&ok);
    // A missing, non-numeric or negative value gives tab 0.
    return ok && tab >= 0 ? tab : 0;
}

void WindowMemory::save(const QWidget* window, int tab) {
    m_settings->setValue(kGeometry, window->saveGeometry());
    if (tab >= 0) m_settings->setValue(kTab, tab);
    // Writes to disk now rather than when the QSettings object is destroyed.
    m_settings->sync();
}
