#pragma once

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

class QWidget;

// Asks where to save `bytes` (offering `suggestedName`, with the dialog's `title` and `filter`),
// writes them in one go, and says in a bar where they went (after `donePrefix`) or why they could
// not. Nothing happens when the user cancels.
QCoro::Task<> exportFile(QWidget* context, QString title, QString filter, QString suggestedName,
                         QByteArray bytes, QString donePrefix);

// exportFile for a CSV table.
QCoro::Task<> exportCsvFile(QWidget* context, QString suggestedName, QByteArray csv);
