#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What one run does. Every bound has a hard cap so that a typo cannot start an endless run.
struct LoadOptions {
    static constexpr int kMaxClients = 256;
    static constexpr int kMaxOperations = 100000;
    static constexpr int kMaxSeconds = 600;

    int clients = 32;
    int operations = 3000;
    int seconds = 60;
    quint32 seed = 1;
    // Empty: start our own devserver on a fresh database.
    QString url;
    // The database behind --url, read for the verification; required with --url.
    QString database;
    QString devserver;
    QString password = QStringLiteral("demo1234");
    // Where our own devserver's database and log go; a temporary folder when empty.
    QString workDirectory;
};

// Reads the command line; an error text when an option is invalid or names a non-loopback address.
struct ParsedOptions {
    std::optional<LoadOptions> options;
    QString error;
};
[[nodiscard]] ParsedOptions parseLoadOptions(const QStringList& arguments);
