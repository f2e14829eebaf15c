#pragma once

#include <QString>

#include <functional>

class QWidget;

// Makes the back arrow and Esc ask before closing `screen` while `hasWork()` says that typed work
// would be lost; "Abandonner" closes it, "Rester" keeps it. Takes effect once the screen is shown
// on a navigator.
void guardLeaving(QWidget* screen, std::function<bool()> hasWork, QString question);
