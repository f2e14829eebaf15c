#pragma once

#include "core/submission.h"
#include "views/stock/sent_stock.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class UnsettledPanel;

// The submission of one stock form and what is known of its last send: one id for every send of the
// same content, so that a backend that honours ids carries the write out once, and the panel that
// tells the user while the outcome is not known.
class UnsettledSave : public QObject {
    Q_OBJECT
public:
    enum class State {
        None,     // nothing pending
        Looking,  // the list is being read
        Resend,   // "Renvoyer": not found, or the backend replays a resend
        Unknown   // no list to look in: only another look
    };
    // How the form calls what it saves, for the panel's texts.
    struct Nouns {
        QString list;  // "la liste des achats"
        QString twin;  // "Un achat identique"
    };
    // How a send ended.
    enum class Outcome {
        Saved,
        Refused,  // the backend answered with an error: a corrected press is a new write
        NotSent,  // refused before sending
        Lost      // the answer never came: the write may be recorded
    };

    UnsettledSave(Nouns nouns, QObject* parent);

    // Where the state shows; a sheet's panel may come and go.
    void setPanel(UnsettledPanel* panel);
    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] const std::optional<Submission>& submission() const { return m_submission; }
    // Whether the backend honoured ids when the submission was first sent.
    [[nodiscard]] std::optional<bool> honouredAtPress() const { return m_honoured; }

    // The submission for `content` at a press; a new one when the content changed (`fresh`).
    const Submission& press(const QByteArray& content, bool* fresh);
    // Takes back a submission a draft recorded: its outcome is not known.
    void resume(Submission submission, std::optional<bool> honoured);
    Outcome answered(const std::optional<QString>& error);
    // A resend of the same id is replayed, never carried out twice: no look needed before it.
    [[nodiscard]] bool resendIsSafe() const;

    // A send is out: nothing to show.
    void showSending();
    void showResend();
    // After a lost answer: "Renvoyer" when the backend replays a resend, else a look in the list
    // (`reload`: read again first; `countMatches`: how many records can be the one sent, none without
    // a list). True when the look found it recorded; the submission is then done with.
    QCoro::Task<bool> settleLost(bool reload, std::function<QCoro::Task<>()> reloadList,
                                 std::function<std::optional<int>()> countMatches, ListedAtPress listed);
    // Recorded: the submission is done with.
    void settle();

signals:
    void resendPressed();
    void lookPressed();

private:
    void _redraw();

    Nouns m_nouns;
    QPointer<UnsettledPanel> m_panel;
    State m_state = State::None;
    std::optional<Submission> m_submission;
    std::optional<bool> m_honoured;
    // An earlier send of this submission may have been recorded.
    bool m_mayBeRecorded = false;
    QString m_text;
};
