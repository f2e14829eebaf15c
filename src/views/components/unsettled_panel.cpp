/*
 * Shows a grey panel holding a text and an optional action button, hidden until one of its two
 * modes is chosen. showWaiting shows the text alone; offer also labels and shows the button, whose
 * click is passed on as actionPressed.
 */
#include "views/components/unsettled_panel.h"

#include "views/components/primary_button.h"
#include "views/constants.h"

#include <QLabel>
#include <QVBoxLayout>

UnsettledPanel::UnsettledPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("unsettledPanel"));
    setStyleSheet(QStringLiteral("#unsettledPanel { background: %1; border-radius: 10px; }")
                      .arg(constants::kLightGrey.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    _text = new QLabel;
    _text->setObjectName(QStringLiteral("unsettledText"));
    _text->setWordWrap(true);
    _text->setFont(constants::font(14));
    column->addWidget(_text);
    _action = new PrimaryButton(QString());
    _action->setObjectName(QStringLiteral("retryButton"));
    connect(_action, &QPushButton::clicked, this, &UnsettledPanel::actionPressed);
    column->addWidget(_action);
    // Hidden until showWaiting or offer is called.
    hide();
}

void UnsettledPanel::showWaiting(const QString& text) {
    _text->setText(text);
    // The button is hidden, so while waiting there is nothing to press, and actionPressed cannot
    // fire until offer shows the button again.
    _action->hide();
    show();
}

void UnsettledPanel::offer(const QString& text, const QString& action) {
    _text->setText(text);
    _action->setText(action);
    _action->show();
    show();
}

QString UnsettledPanel::text() const {
    return _text->text();
}
