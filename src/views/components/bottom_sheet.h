#pragma once

#include <QCoro/QCoroTask>
#include <QVariant>

class QWidget;

// Shows `content` in a modal sheet that rises from the bottom of the window holding `context` over a
// dimmed screen; on a wide window (wide_window.h), a centred dialog of a readable width instead.
// Completes with the result given to closeBottomSheet(), or an empty QVariant when the sheet is
// dismissed (Esc, a click on the dimmed area). The sheet owns `content`.
QCoro::Task<QVariant> showModalBottomSheet(QWidget* context, QWidget* content);

// Closes the sheet that holds `insideSheet` with `result`.
void closeBottomSheet(const QWidget* insideSheet, QVariant result = {});
