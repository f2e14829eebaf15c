/*
 * Tracks one stock form's submission and what is known about its last send. press hands out one
 * Submission per content, answered sorts each reply into an Outcome, and after a lost answer
 * settleLost either offers a resend or looks for the record in the list. settle drops the
 * submission once its outcome is known. m_state and m_text drive the optional panel through
 * _redraw, and the panel's action button emits resendPressed or lookPressed depending on the
 * state.
 */
#include "views/stock/unsettled_save.h"

#include "models/error_texts.h"
#include "platform/clock.h"
#include "providers/session.h"
#include "views/components/unsettled_panel.h"

UnsettledSave::UnsettledSave(Nouns nouns, QObject* parent) : QObject(parent), m_nouns(std::move(nouns)) {}

// A null panel only detaches. A new panel is drawn at once with the current state, and because
// m_panel is a QPointer, a destroyed panel reads as null.
void UnsettledSave::setPanel(UnsettledPanel* panel) {
    m_panel = panel;
    if (!panel) return;
    connect(panel, &UnsettledPanel::actionPressed, this, [this] {
        if (m_state == State::Resend) emit resendPressed();
        if (m_state == State::Unknown) emit lookPressed();
    });
    _redraw();
}

const Submission& UnsettledSave::press(const QByteArray& content, bool* fresh) {
    const QString before = m_submission ? m_submission->id : QString();
    // `fresh` must point to a bool. A new id (the first press compares against an empty id) takes
    // a new reading of whether the backend honours keys, and clears m_mayBeRecorded.
    m_submission = submission::forContent(m_submission, content, Clock::current().now());
    *fresh = m_submission->id != before;
    if (*fresh) {
        m_honoured = session::backendHonoursKeys();
        m_mayBeRecorded = false;
    }
    return *m_submission;
}

void UnsettledSave::resume(Submission submission, std::optional<bool> honoured) {
    m_submission = std::move(submission);
    m_honoured = honoured;
    // A send from the draft may have landed, so a later connection failure still offers a resend.
    m_mayBeRecorded = true;
}

UnsettledSave::Outcome UnsettledSave::answered(const std::optional<QString>& error) {
    if (!error) {
        settle();
        return Outcome::Saved;
    }
    if (errors::isUnconfirmed(error)) {
        m_mayBeRecorded = true;
        return Outcome::Lost;
    }
    // Never sent: an earlier send of the same id may still have landed, so the id stays.
    if (*error == errors::kConnection) {
        if (m_mayBeRecorded) showResend();
        return Outcome::NotSent;
    }
    // Any other error is a refusal: settling drops the id, so the next press makes a new
    // submission.
    settle();
    return Outcome::Refused;
}

bool UnsettledSave::resendIsSafe() const {
    // An unknown reading counts as no, because an optional<bool> equals true only when it holds
    // true.
    return session::backendHonoursKeys() == true || m_honoured == true;
}

void UnsettledSave::showSending() {
    m_state = State::None;
    _redraw();
}

QCoro::Task<bool> UnsettledSave::settleLost(bool reload, std::function<QCoro::Task<>()> reloadList,
                                            std::function<std::optional<int>()> countMatches,
                                            ListedAtPress listed) {
    if (resendIsSafe()) {
        showResend();
        co_return false;
    }
    QPointer<UnsettledSave> self(this);
    m_state = State::Looking;
    m_text = QStringLiteral("Réponse perdue : recherche dans %1…").arg(m_nouns.list);
    _redraw();
    if (reload) co_await reloadList();
    // The reload may outlive this object; in that case the coroutine simply returns false.
    if (!self) co_return false;
    const std::optional<int> found = countMatches();
    if (found && sent_stock::recorded(listed, *found)) {
        settle();
        co_return true;
    }
    if (!found) {
        m_state = State::Unknown;
        m_text = QStringLiteral(
                     "%1 n'a pas pu être chargée : on ne sait pas encore si l'enregistrement a eu "
                     "lieu. Le formulaire reste tel quel.")
                     .arg(m_nouns.list.at(0).toUpper() + m_nouns.list.mid(1));
    } else {
        m_state = State::Resend;
        // A non-zero count that `recorded` did not accept may be an earlier record, so the text
        // asks the user to check before resending.
        m_text = *found > 0 ? QStringLiteral(
                                  "%1 figure dans %2 ; ce peut être un enregistrement antérieur : "
                                  "vérifiez avant de renvoyer.")
                                  .arg(m_nouns.twin, m_nouns.list)
                            : QStringLiteral("Introuvable dans %1 : rien n'a été enregistré. Renvoyer ?")
                                  .arg(m_nouns.list);
    }
    _redraw();
    co_return false;
}

void UnsettledSave::showResend() {
    m_state = State::Resend;
    m_text = resendIsSafe()
                 ? QStringLiteral(
                       "Réponse perdue. Le serveur reconnaît un renvoi : renvoyer ne peut pas "
                       "enregistrer deux fois.")
                 : QStringLiteral("Réponse perdue : l'enregistrement n'est pas confirmé. Renvoyer ?");
    _redraw();
}

void UnsettledSave::settle() {
    m_state = State::None;
    m_submission.reset();
    m_honoured.reset();
    m_mayBeRecorded = false;
    _redraw();
}

void UnsettledSave::_redraw() {
    // Without a panel the state is kept, and the next setPanel shows it.
    if (!m_panel) return;
    switch (m_state) {
        case State::None:
            m_panel->hide();
            break;
        case State::Looking:
            m_panel->showWaiting(m_text);
            break;
        case State::Resend:
            m_panel->offer(m_text, QStringLiteral("Renvoyer"));
            break;
        case State::Unknown:
            m_panel->offer(m_text, QStringLiteral("Vérifier à nouveau"));
            break;
    }
}
