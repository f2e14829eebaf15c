#pragma once

#include <QObject>

// Base of every state holder: screens connect to changed() and read the holder again. unchanged()
// tells that a reload ended with what was already in hand: nothing to redraw, but a refresh the
// user asked for is over.
class Notifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void changed();
    void unchanged();
};
