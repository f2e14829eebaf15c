/*
 * Wraps QtKeychain's read, write and delete jobs as coroutines for one service name. Each method
 * builds a job on the heap, lets runJob start it and await its finished signal under kTimeout,
 * then reads the job's error before scheduling its deletion. On a timeout the method reports
 * failure and leaves the job to free itself.
 */
#include "platform/keychain_secret_store.h"

#include <qt6keychain/keychain.h>
#include <QCoro/QCoroSignal>

namespace {

// Starts the job and waits for it. A job that times out deletes itself whenever it finishes.
QCoro::Task<bool> runJob(QKeychain::Job* job, std::chrono::milliseconds timeout) {
    // Kept alive past finished so the caller can still read error() and textData(); the caller
    // then deletes it.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    // Connected before start(), so a job that finishes at once is still caught; the awaited result
    // is empty on timeout.
    auto finished = qCoro(job, &QKeychain::Job::finished, timeout);
    job->start();
    const auto result = co_await std::move(finished);
    if (!result) {
        // The job is still running and no caller will touch it again, so it must free itself when
        // it ends.
        job->setAutoDelete(true);
        co_return false;
    }
    co_return true;
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key) {
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    // Awaited outside the condition: GCC 12 miscompiles some co_await inside an if.
    const bool finished = co_await runJob(job, kTimeout);
    // A timeout reads as no value, the same as a missing entry or any keychain error.
    if (!finished) co_return std::nullopt;
    std::optional<QString> value;
    if (job->error() == QKeychain::NoError) value = job->textData();
    job->deleteLater();
    co_return value;
}

QCoro::Task<bool> KeychainSecretStore::write(QString key, QString value) {
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    const bool finished = co_await runJob(job, kTimeout);
    if (!finished) co_return false;
    const bool stored = job->error() == QKeychain::NoError;
    job->deleteLater();
    co_return stored;
}

QCoro::Task<bool> KeychainSecretStore::remove(QString key) {
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    const bool finished = co_await runJob(job, kTimeout);
    if (!finished) co_return false;
    // An entry that is already absent counts as removed, so removing twice succeeds.
    const bool removed = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
    job->deleteLater();
    co_return removed;
}
