#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// Per-user protected storage for credentials.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // No value when the entry is absent or when no storage answers.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // False when the value could not be stored; nothing is then kept anywhere.
    virtual QCoro::Task<bool> write(QString key, QString value) = 0;
    virtual QCoro::Task<bool> remove(QString key) = 0;
};
