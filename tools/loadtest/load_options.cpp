/*
 * Turns the command line into LoadOptions, or into an error text when an option is invalid. The
 * three counts are checked against their caps by readBounded. The seed must be an unsigned
 * integer. --url is accepted only for an http loopback address with an explicit port, and only
 * together with --db. When an error is returned, options stays empty; otherwise every option that
 * was not given keeps its default.
 */
#include "load_options.h"

#include <QCommandLineParser>
#include <QHostAddress>
#include <QUrl>

namespace {

// An option that was not given leaves out at its default and counts as valid. The error names the
// option's first name.
bool readBounded(const QCommandLineParser& parser, const QCommandLineOption& option, int minimum, int maximum,
                 int& out, QString& error) {
    if (!parser.isSet(option)) return true;
    bool ok = false;
    // toInt fails on text that is not a number and on values outside int.
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < minimum || value > maximum) {
        error = QStringLiteral("--%1 must be between %2 and %3")
                    .arg(option.names().front())
                    .arg(minimum)
                    .arg(maximum);
        return false;
    }
    out = value;
    return true;
}

// Only this machine: the tool writes hundreds of orders wherever it points.
bool isLoopbackUrl(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("http") || url.port() <= 0) return false;
    const QHostAddress host(url.host());
    return !host.isNull() && host.isLoopback();
}

}  // namespace

ParsedOptions parseLoadOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Drives the Mestiva reference backend with concurrent clients, then checks the database against what "
        "the clients were told. Loopback only.");
    parser.addHelpOption();
    const QCommandLineOption clients("clients", "Concurrent clients (1-256).", "N", "32");
    const QCommandLineOption operations("operations", "Operations in total, all clients together (1-100000).",
                                        "N", "3000");
    const QCommandLineOption seconds("seconds", "Time limit of the load phase in seconds (1-600).", "S",
                                     "60");
    const QCommandLineOption seed("seed", "Seed of the operation mix.", "N", "1");
    const QCommandLineOption url("url", "A devserver already running on 127.0.0.1 (else one is started).",
                                 "url");
    const QCommandLineOption database("db", "With --url: the SQLite file of that devserver.", "path");
    const QCommandLineOption devserver("devserver", "The mestiva-devserver executable to start.", "path",
                                       QStringLiteral(MESTIVA_DEVSERVER_PATH));
    const QCommandLineOption password("password", "Password of the demo users.", "password", "demo1234");
    const QCommandLineOption workDirectory("work-dir", "Keep the started devserver's database and log here.",
                                           "path");
    parser.addOptions(
        {clients, operations, seconds, seed, url, database, devserver, password, workDirectory});
    // process() handles --help and exits on unknown options before any value is read.
    parser.process(arguments);

    LoadOptions options;
    ParsedOptions parsed;
    // The || chain stops at the first invalid count, so error describes only that one.
    if (!readBounded(parser, clients, 1, LoadOptions::kMaxClients, options.clients, parsed.error) ||
        !readBounded(parser, operations, 1, LoadOptions::kMaxOperations, options.operations, parsed.error) ||
        !readBounded(parser, seconds, 1, LoadOptions::kMaxSeconds, options.seconds, parsed.error)) {
        return parsed;
    }
    bool seedOk = false;
    // Falls back to the default "1" when not given. toUInt rejects negative values and values
    // beyond 32 bits.
    options.seed = parser.value(seed).toUInt(&seedOk);
    if (!seedOk) {
        parsed.error = QStringLiteral("--seed must be a non-negative integer");
        return parsed;
    }
    if (parser.isSet(url)) {
        options.url = parser.value(url);
        while (options.url.endsWith('/')) options.url.chop(1);
        if (!isLoopbackUrl(options.url)) {
            parsed.error =
                QStringLiteral("--url must be http://127.0.0.1:<port> or another loopback address");
            return parsed;
        }
        if (!parser.isSet(database)) {
            parsed.error =
                QStringLiteral("--url needs --db: the verification reads that devserver's database");
            return parsed;
        }
        options.database = parser.value(database);
    }
    // These are read even with --url, where the devserver path goes unused.
    options.devserver = parser.value(devserver);
    options.password = parser.value(password);
    options.workDirectory = parser.value(workDirectory);
    parsed.options = options;
    return parsed;
}
