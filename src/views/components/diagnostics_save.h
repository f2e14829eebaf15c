#pragma once

#include <QCoro/QCoroTask>

class QWidget;

// "Enregistrer les informations de diagnostic…": builds the ZIP for support (the log files, the
// version, system, Qt, backend and preferences without secrets) and saves it where the user chooses.
QCoro::Task<> saveDiagnostics(QWidget* context);

// At the start after a run that did not end normally: says so and offers the same save.
QCoro::Task<> offerDiagnosticsAfterAbnormalEnd(QWidget* context);
