#pragma once

#include "services/secret_store.h"

#include <chrono>

// The platform's credential storage through QtKeychain (Credential Manager on Windows, Secret Service
// on Linux). Never falls back to a plain-text file.
class KeychainSecretStore : public SecretStore {
public:
    explicit KeychainSecretStore(QString service);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QString value) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    // A keyring that never answers must not hold up the start of the application.
    static constexpr std::chrono::milliseconds kTimeout{5000};

    QString m_service;
};
