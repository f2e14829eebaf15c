#pragma once

#include "services/secret_store.h"

#include <QHash>

// Secrets held for the lifetime of the object. `setAvailable(false)` makes it behave like a machine
// without any secret service: every operation fails.
class MemorySecretStore : public SecretStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

    void setAvailable(bool available) { m_available = available; }
    [[nodiscard]] const QHash<QString, QString>& entries() const { return m_entries; }

private:
    QHash<QString, QString> m_entries;
    bool m_available = true;
};
