#pragma once

#include <QObject>

// Base of every state holder: screens connect to changed() and read the holder again.
class Notifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void changed();
};
