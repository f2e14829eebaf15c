#pragma once
// End-to-end flows can leave pictures of what the user saw: with MESTIVA_SCREENSHOT_DIR set, each
// call saves the window (message bars hidden) at its size as <name>.png and at the smallest window size as
// <name>-small.png.
#include "support/settle.h"
#include "views/constants.h"

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <QtTest/QtTest>

namespace testing {

inline void screenshot(QWidget* window, const QString& name) {
    const QString dir = qEnvironmentVariable("MESTIVA_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    const QSize size = window->size();
    // A passing message bar would hide what the picture is for.
    for (QWidget* bar : window->findChildren<QWidget*>(QStringLiteral("snackBar"))) bar->hide();
    // Lets the layouts and paints that a resize or a hidden bar asked for run, so that grabs show them.
    drainEvents();
    window->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    window->resize(constants::kMinWindowWidth, constants::kMinWindowHeight);
    drainEvents();
    window->grab().save(QDir(dir).filePath(name + QStringLiteral("-small.png")));
    window->resize(size);
    drainEvents();
}

}  // namespace testing
