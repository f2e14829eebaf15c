#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

// One answer button of a choice dialog: its label, text colour and the answer it gives.
struct DialogButton {
    QString label;
    QColor color;
    QString answer;
};

// Window-modal question with a row of answer buttons, focus on the first. Enter or Space answers with
// the focused button; Esc or closing the window answers nothing, which callers take as "no".
class ChoiceDialog : public QDialog {
    Q_OBJECT

public:
    ChoiceDialog(QWidget* parent, const QString& title, const QString& text,
                 const QList<DialogButton>& buttons);

signals:
    void answered(const QString& answer);
};

// Shows the dialog over the window of `context` without blocking, and completes with the answer of the
// pressed button, or nullopt when it was closed another way.
QCoro::Task<std::optional<QString>> showChoiceDialog(QWidget* context, QString title, QString text,
                                                     QList<DialogButton> buttons);
