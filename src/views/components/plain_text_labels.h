#pragma once

class QCoreApplication;

// Makes every label of the application show its text as written, never as markup: names, messages
// and addresses come from the backend, where "<b>" or "Riz <5 kg>" must read as typed. A label
// that wants markup says so with setTextFormat(Qt::RichText) after it is shown; none does today.
void showLabelsAsPlainText(QCoreApplication& app);
