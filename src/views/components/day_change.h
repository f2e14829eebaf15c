#pragma once

#include <QDate>

#include <functional>

class QObject;

// Calls `action(previous, today)` each time the current clock's day changes, for as long as `context`
// lives: a screen left open over midnight moves on to the new day.
void callOnEachNewDay(QObject* context, std::function<void(QDate previous, QDate today)> action);
