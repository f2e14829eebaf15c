/*
 * Serves secrets from an in-memory hash gated by the availability flag: when off, reads give
 * nullopt and writes and removals report false.
 */
#include "platform/memory_secret_store.h"

QCoro::Task<std::optional<QString>> MemorySecretStore::read(QString key) {
    if (!m_available || !m_entries.contains(key)) co_return std::nullopt;
    co_return m_entries.value(key);
}

QCoro::Task<bool> MemorySecretStore::write(QString key, QString value) {
    if (!m_available) co_return false;
    m_entries.insert(key, value);
    co_return true;
}

QCoro::Task<bool> MemorySecretStore::remove(QString key) {
    if (!m_available) co_return false;
    // Removing a key that is not there still reports success.
    m_entries.remove(key);
    co_return true;
}
