/*
 * Builds a text field as a rounded, filled QFrame that holds a frameless, transparent QLineEdit
 * and, for hidden characters, an eye button, with a red error label below the frame. The focus
 * ring goes around the box, the widget hands its focus to the line edit, and Return is re-emitted
 * as submitted. _hidden holds the eye's state, and updateEye applies it to the echo mode and the
 * icon.
 */
#include "views/components/form_field.h"

#include "views/components/focus_ring.h"
#include "views/components/icons.h"
#include "views/constants.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kFieldHeight = 52;
constexpr int kRadius = 12;
}  // namespace

FormField::FormField(const QString& hint, bool hiddenCharacters, QWidget* parent)
    : QWidget(parent), _hidden(hiddenCharacters) {
    _box = new QFrame(this);
    _box->setObjectName(QStringLiteral("box"));
    _box->setFixedHeight(kFieldHeight);
    setFillColor(constants::kFieldGrey);

    _edit = new QLineEdit(_box);
    _edit->setObjectName(QStringLiteral("input"));
    _edit->setPlaceholderText(hint);
    // Named by its hint until the screen gives it a better name: the hint is all a reader sees.
    _edit->setAccessibleName(hint);
    _edit->setFrame(false);
    _edit->setFont(constants::font(16, QFont::Normal));
    _edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    connect(_edit, &QLineEdit::returnPressed, this, &FormField::submitted);
    // The ring wraps the rounded box rather than the line edit inside it, with the same 12-pixel
    // corner radius that the box's stylesheet uses.
    focus_ring::drawAround(_edit, _box);
    focus_ring::setRadius(_box, kRadius);

    auto* row = new QHBoxLayout(_box);
    // The left margin of 12 matches the error label's indent; the small right margin keeps the eye
    // near the edge.
    row->setContentsMargins(12, 0, 4, 0);
    row->setSpacing(4);
    row->addWidget(_edit, 1);

    if (hiddenCharacters) {
        _eye = new QToolButton(_box);
        _eye->setObjectName(QStringLiteral("eye"));
        _eye->setAutoRaise(true);
        _eye->setIconSize(QSize(24, 24));
        _eye->setCursor(Qt::PointingHandCursor);
        _eye->setFocusPolicy(Qt::NoFocus);  // Tab goes from field to field, not through the eyes
        _eye->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        // Each click flips _hidden and reapplies it to the echo mode and the icon.
        connect(_eye, &QToolButton::clicked, this, [this] { setCharactersHidden(!_hidden); });
        row->addWidget(_eye);
    }
    // Sets the initial echo mode and, when there is an eye, its icon.
    updateEye();

    _errorLabel = new QLabel(this);
    _errorLabel->setObjectName(QStringLiteral("error"));
    _errorLabel->setWordWrap(true);
    _errorLabel->setFont(constants::font(12, QFont::Normal));
    QPalette palette = _errorLabel->palette();
    palette.setColor(QPalette::WindowText, constants::kRed);
    _errorLabel->setPalette(palette);
    _errorLabel->setContentsMargins(12, 4, 12, 0);
    _errorLabel->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_box);
    column->addWidget(_errorLabel);

    // Giving focus to the FormField, by setFocus or by tabbing, moves it into the line edit.
    setFocusProxy(_edit);
}

QString FormField::text() const {
    return _edit->text();
}

void FormField::setText(const QString& text) {
    _edit->setText(text);
}

void FormField::clear() {
    _edit->setText(QString());
}

void FormField::setCharactersHidden(bool hidden) {
    _hidden = hidden;
    updateEye();
}

QString FormField::error() const {
    // A hidden label counts as no error, even if it still holds text.
    return _errorLabel->isHidden() ? QString() : _errorLabel->text();
}

void FormField::setError(const QString& message) {
    _errorLabel->setText(message);
    // An empty message hides the line, so the field shrinks back to the height of the box.
    _errorLabel->setVisible(!message.isEmpty());
}

void FormField::setFillColor(const QColor& color) {
    // The selector targets only the frame named box, so the fill does not cascade to the line edit
    // or the eye inside it.
    _box->setStyleSheet(QStringLiteral("QFrame#box { background: %1; border: none; border-radius: %2px; }")
                            .arg(color.name())
                            .arg(kRadius));
}

void FormField::updateEye() {
    // Without an eye the characters always show, whatever _hidden holds.
    if (_eye == nullptr) {
        _edit->setEchoMode(QLineEdit::Normal);
        return;
    }
    _edit->setEchoMode(_hidden ? QLineEdit::Password : QLineEdit::Normal);
    // Crossed-out eye while the characters are hidden, open eye while they are shown.
    _eye->setIcon(materialIcon(_hidden ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                               constants::kDarkGrey));
}
