#pragma once

#include <QColor>
#include <QString>

class QWidget;

// A floating message bar: the message in the text colour on the background colour.
struct SnackBar {
    QString message;
    QColor textColor;
    QColor background;
};

// How long a snack bar stays before it goes by itself.
inline constexpr int kSnackBarDisplayMs = 4000;

[[nodiscard]] SnackBar simpleSnackBarMethod(const QString& message, const QColor& textColor,
                                            const QColor& background);

// The bars every screen uses, so that a kind of message always has the same colours.
[[nodiscard]] SnackBar successBar(const QString& message);  // green on black
[[nodiscard]] SnackBar errorBar(const QString& message);    // red on black
[[nodiscard]] SnackBar noticeBar(const QString& message);   // white on dark grey: a hint, not an outcome

// Shows `bar` at the bottom of the window holding `context`, replacing the one on show. It lives in a
// window-wide message area, so it stays when the screen that showed it is replaced.
void showSnackBar(const QWidget* context, const SnackBar& bar);

inline void showSuccess(const QWidget* context, const QString& message) {
    showSnackBar(context, successBar(message));
}
inline void showError(const QWidget* context, const QString& message) {
    showSnackBar(context, errorBar(message));
}
inline void showNotice(const QWidget* context, const QString& message) {
    showSnackBar(context, noticeBar(message));
}
