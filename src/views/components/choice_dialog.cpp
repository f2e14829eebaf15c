/*
 * Builds a window-modal question dialog and a coroutine that waits on it. The dialog stacks a
 * title, a text and a right-aligned row of flat buttons, one per DialogButton; each button emits
 * answered() with its answer and then accepts. showChoiceDialog links answered, finished and
 * destroyed to one ResultSlot, awaits it, and turns an empty value into nullopt.
 */
#include "views/components/choice_dialog.h"

#include "views/components/result_slot.h"
#include "views/constants.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ChoiceDialog::ChoiceDialog(QWidget* parent, const QString& title, const QString& text,
                           const QList<DialogButton>& buttons)
    : QDialog(parent) {
    setObjectName(QStringLiteral("choiceDialog"));
    setWindowTitle(title);
    // The dialog deletes itself once closed, which is what fires the destroyed connection in
    // showChoiceDialog.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(320);
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 12);
    layout->setSpacing(16);

    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("choiceDialogTitle"));
    titleLabel->setFont(constants::font(22, 400));
    titleLabel->setWordWrap(true);
    titleLabel->setAlignment(Qt::AlignHCenter);
    layout->addWidget(titleLabel);

    auto* textLabel = new QLabel(text);
    textLabel->setObjectName(QStringLiteral("choiceDialogText"));
    textLabel->setFont(constants::font(14));
    textLabel->setWordWrap(true);
    textLabel->setAlignment(Qt::AlignHCenter);
    layout->addWidget(textLabel);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (const DialogButton& button : buttons) {
        auto* pushButton = new QPushButton(button.label);
        pushButton->setObjectName(QStringLiteral("choiceDialogButton"));
        pushButton->setFlat(true);
        pushButton->setCursor(Qt::PointingHandCursor);
        pushButton->setFont(constants::font(14, 500));
        // Enter answers with the focused button, as on every desktop; focus starts on the first one.
        pushButton->setAutoDefault(true);
        pushButton->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: none; padding: 8px 12px; "
                           "border-radius: 18px; } QPushButton:hover { background: #14000000; }")
                .arg(button.color.name()));
        // The answer string is copied into the lambda, so it does not depend on the `buttons` list
        // staying alive.
        connect(pushButton, &QPushButton::clicked, this, [this, answer = button.answer] {
            emit answered(answer);
            // answered goes out before accept(), so the answer's queued completion is posted ahead
            // of the empty one that finished sends.
            accept();
        });
        row->addWidget(pushButton);
    }
    layout->addLayout(row);
}

QCoro::Task<std::optional<QString>> showChoiceDialog(QWidget* context, QString title, QString text,
                                                     QList<DialogButton> buttons) {
    // A null context gives a dialog with no parent window.
    auto* dialog = new ChoiceDialog(context ? context->window() : nullptr, title, text, buttons);
    ResultSlot result;
    // Answers are handed over once the dialog's own handlers have returned.
    const auto deliver = [result](QVariant value) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [result, value] { result.complete(value); }, Qt::QueuedConnection);
    };
    QObject::connect(dialog, &ChoiceDialog::answered, dialog,
                     [deliver](const QString& answer) { deliver(answer); });
    // Esc, the window's close button and accept() all end in finished, which delivers an empty
    // value.
    QObject::connect(dialog, &QDialog::finished, dialog, [deliver] { deliver(QVariant()); });
    // Delivers an empty value when the dialog object is deleted.
    QObject::connect(dialog, &QObject::destroyed, [deliver] { deliver(QVariant()); });
    dialog->open();

    const QVariant answer = co_await result;
    // An invalid value means no button answered: the dialog was escaped, closed or destroyed.
    if (!answer.isValid()) {
        co_return std::nullopt;
    }
    co_return answer.toString();
}
