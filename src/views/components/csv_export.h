#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

class QWidget;

// Asks where to save `csv` (offering `suggestedName`), writes it in one go, and says in a bar where
// it went or why it could not. Nothing happens when the user cancels.
QCoro::Task<> exportCsvFile(QWidget* context, QString suggestedName, QByteArray csv);
