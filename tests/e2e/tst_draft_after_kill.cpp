// The real application, killed while an order is being typed, gives the order back at the next start.
#include "../devserver/devserver_process.h"
#include "test_registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QtTest>

namespace {

// One user's application, run as a child process in a home folder of its own, typed into through
// its standard input.
class App {
public:
    App(const QTemporaryDir& home, const QString& backend) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        for (const auto& [name, folder] :
             {std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_DATA_HOME", "data"},
              std::pair{"XDG_CACHE_HOME", "cache"}})
            environment.insert(QLatin1String(name), home.filePath(QLatin1String(folder)));
        // No session bus, so no keychain: the sign-in lasts for the run only.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           home.filePath(QStringLiteral("no-bus")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("MESTIVA_TEST_API_BASE_URL"), backend);
        environment.insert(QStringLiteral("MESTIVA_TEST_KEYS"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(MESTIVA_APP_PATH), QStringList{});
        m_log = home.filePath(QStringLiteral("data/Mestiva/Mestiva/logs/mestiva.log"));
        QFile log(m_log);
        m_logStart = log.exists() ? log.size() : 0;
    }
    ~App() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // This run's lines of the application's own log.
    [[nodiscard]] QByteArray log() const {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly)) return {};
        file.seek(m_logStart);
        return file.readAll();
    }
    [[nodiscard]] bool logs(const char* line) const {
        return QTest::qWaitFor([&] { return log().contains(line); }, 30000);
    }
    void type(const QByteArray& keys) {
        m_process.write(keys + '\n');
        m_process.waitForBytesWritten(2000);
    }
    void signIn() { type("admin{Tab}demo1234{Return}"); }
    // SIGKILL on Unix: nothing of the application runs after it.
    void kill() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
    QString m_log;
    qint64 m_logStart = 0;
};

QByteArray busDraft(const QTemporaryDir& home) {
    QDirIterator found(home.filePath(QStringLiteral("data")), {QStringLiteral("bus_order.json")}, QDir::Files,
                       QDirIterator::Subdirectories);
    if (!found.hasNext()) return {};
    QFile file(found.next());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestDraftAfterKill : public QObject {
    Q_OBJECT

private slots:
    void orderTypedBeforeAKillIsOfferedAtTheNextStart() {
#ifndef Q_OS_UNIX
        QSKIP("keys are read from standard input on Unix only");
#endif
        QTemporaryDir work;
        DevServerProcess backend;
        QVERIFY(backend.start(work.filePath(QStringLiteral("backend.sqlite")), {"--seed", "demo"}));
        QTemporaryDir home;
        {
            App app(home, backend.baseUrl());
            QVERIFY(app.logs("screen: LoginScreen"));
            app.signIn();
            QVERIFY(app.logs("screen: masterAppScreen"));
            app.type("{Ctrl+B}");
            QVERIFY(app.logs("screen: BusCmdScreen"));
            // The vehicle has the focus; the collector comes next.
            app.type("{Tab}Moussa");
            QTRY_VERIFY_WITH_TIMEOUT(busDraft(home).contains("\"collector\":\"Moussa\""), 10000);
            app.kill();
        }
        QVERIFY(busDraft(home).contains("\"collector\":\"Moussa\""));

        App again(home, backend.baseUrl());
        QVERIFY(again.logs("screen: LoginScreen"));
        // The run before was killed: the diagnostics are offered first.
        again.type("{Escape}");
        again.signIn();
        QVERIFY(again.logs("screen: masterAppScreen"));
        // The form being typed opens by itself and offers the order back, once.
        QVERIFY(again.logs("screen: BusCmdScreen"));
        QVERIFY(again.logs("draft of bus_order offered"));
        again.type("{Return}");
        QVERIFY(again.logs("draft of bus_order taken back"));
        QCOMPARE(again.log().count("draft of bus_order offered"), 1);
        QVERIFY(busDraft(home).contains("\"collector\":\"Moussa\""));
    }
};

MESTIVA_TEST_GUILESS_MAIN(TestDraftAfterKill)
#include "tst_draft_after_kill.moc"
