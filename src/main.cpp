#include "api_config.h"
#include "app_version.h"
#include "core/work_pool.h"
#include "platform/connectivity_monitor_system.h"
#include "platform/diagnostics_log.h"
#include "platform/instance_channel.h"
#include "platform/keychain_secret_store.h"
#include "platform/private_folder.h"
#include "platform/qt_translations.h"
#include "platform/run_marker.h"
#include "platform/settings_preferences.h"
#include "platform/temp_directory.h"
#include "platform/termination_watch.h"
#include "platform/window_memory.h"
#include "providers/connectivity_provider.h"
#include "providers/provider_container.h"
#include "services/api_client.h"
#include "services/session_store.h"
#include "views/components/diagnostics_save.h"
#include "views/key_script.h"
#include "views/main_app.h"
#include "views/master_app.h"
#include "views/navigator.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// Written to the diagnostics log (which turns them on): the start and end of each run, and each
// screen shown, so that support can follow a user's path. The package check waits on the login screen.
Q_LOGGING_CATEGORY(lcRun, "mestiva.run", QtWarningMsg)
Q_LOGGING_CATEGORY(lcScreens, "mestiva.screens", QtWarningMsg)

namespace {

// Tests that drive the application from outside give it a reference backend of their own; only one on
// this machine is taken, never a remote one.
QString backendAddress() {
    const QString asked = qEnvironmentVariable("MESTIVA_TEST_API_BASE_URL");
    const QUrl url(asked);
    if (!asked.isEmpty() && url.scheme() == QLatin1String("http") && QHostAddress(url.host()).isLoopback())
        return asked;
    return QString::fromUtf8(mestiva::kApiBaseUrl);
}

// One question at a time: the diagnostics first, then the form that was being typed.
QCoro::Task<> afterAbnormalEnd(MainApp* window) {
    QPointer<MainApp> self(window);
    co_await offerDiagnosticsAfterAbnormalEnd(window);
    if (self) self->reopenLastDraftOnSignIn();
}

}  // namespace

int main(int argc, char* argv[]) {
    // Answered before QApplication exists, so that it works without a display (a packaging check).
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
#ifdef Q_OS_WIN
            // A windowed program has no console of its own: write to the one it was started from,
            // unless its output is already redirected.
            if (!GetStdHandle(STD_OUTPUT_HANDLE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
                FILE* console = nullptr;
                freopen_s(&console, "CONOUT$", "w", stdout);
            }
#endif
            std::printf("Mestiva %s\n", mestiva::kVersion);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Mestiva"));
    QCoreApplication::setApplicationName(QStringLiteral("Mestiva"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(mestiva::kVersion));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(mestiva::kApplicationId));
    // Qt's locale data (French month and day names included) is built in; its dialogs' and menus'
    // texts are not.
    installQtTranslations();
    private_folder::removeOlderThan(TempDirectory::current().path(),
                                    QDateTime::currentDateTime().addDays(-kHandedFileDays));

    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const RunMarker marker(QDir(dataFolder).filePath(QStringLiteral("running.lock")));
    const QString channelName = InstanceChannel::nameFor(dataFolder);
    if (marker.heldByAnotherRun()) {
#ifdef Q_OS_WIN
        // Lets the running instance take the foreground instead of only flashing in the task bar.
        AllowSetForegroundWindow(ASFW_ANY);
#endif
        if (!InstanceChannel::askToShow(channelName)) {
            QMessageBox::information(nullptr, QStringLiteral("Mestiva"),
                                     QStringLiteral("Mestiva est déjà ouvert sur cet ordinateur."));
        }
        return 0;
    }

    // Before anything else is done, so that the log sees all that follows, the client's requests included.
    DiagnosticsLog log(DiagnosticsLog::defaultFolder());
    log.install();
    const QString backend = backendAddress();
    qCInfo(lcRun, "Mestiva %s starting; Qt %s (built with %s); %s; backend %s", mestiva::kVersion, qVersion(),
           QT_VERSION_STR, qPrintable(QSysInfo::prettyProductName()), qPrintable(backend));
    if (marker.previousRunEndedAbnormally()) qCInfo(lcRun, "the previous run did not end normally");

    QString whyNot;
    auto session =
        std::make_unique<SessionStore>(std::make_unique<SettingsPreferences>(),
                                       std::make_unique<KeychainSecretStore>(QStringLiteral("Mestiva")));
    const std::unique_ptr<ApiClient> client = ApiClient::create(backend, std::move(session), &whyNot);
    if (!client) {
        QMessageBox::critical(nullptr, QStringLiteral("Mestiva"), whyNot);
        return 1;
    }
    ApiClient::setCurrent(client.get());
    ConnectivityNotifier::setSystemMonitorFactory(
        [] { return std::make_unique<SystemConnectivityMonitor>(); });

    int status = 0;
    {
        // Holders live for the run and go before the client they request through.
        const ProviderScope scope;
        MainApp window;
        QObject::connect(window.navigator(), &Navigator::topChanged, &window, [](QWidget* top) {
            qCInfo(lcScreens, "screen: %s", qPrintable(top->objectName()));
        });
        // The window comes back where it was, on the tab it showed, the first time a user is signed in.
        WindowMemory memory;
        memory.restore(&window);
        QObject::connect(window.navigator(), &Navigator::topChanged, &window,
                         [&memory, tabShown = false](QWidget* top) mutable {
                             auto* master = qobject_cast<MasterAppScreen*>(top);
                             if (master && !std::exchange(tabShown, true)) master->showTab(memory.tab());
                         });
        window.show();
        // Where nothing hands the keyboard to a new window (no window manager, some launchers), the
        // shortcuts would wait for a first click.
        window.activateWindow();
        // A session closing or a `kill` ends the run as a closed window does.
        TerminationWatch termination;
        QObject::connect(&termination, &TerminationWatch::terminationRequested, &window, [](int number) {
            qCInfo(lcRun, "signal %d: ending", number);
            QApplication::quit();
        });
        InstanceChannel channel(channelName);
        QObject::connect(&channel, &InstanceChannel::showRequested, &window, [&window] {
            qCInfo(lcRun, "a later start asked for this window");
            window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            window.show();
            window.raise();
            window.activateWindow();
        });
        if (!channel.listen()) qCWarning(lcRun, "no channel for later starts: %s", qPrintable(channelName));
        std::unique_ptr<KeyScript> keys;
        if (KeyScript::requested()) keys = std::make_unique<KeyScript>(nullptr);
        if (marker.previousRunEndedAbnormally()) {
            QTimer::singleShot(0, &window, [&window] { afterAbnormalEnd(&window); });
        }
        status = QApplication::exec();
        // Work still running off the window's thread (a receipt being painted, a list being read)
        // ends while the window and the application it reports to are still there.
        workPool().waitForDone();
        const auto* master = qobject_cast<const MasterAppScreen*>(window.navigator()->top());
        memory.save(&window, master ? master->selectedIndex() : -1);
    }
    ApiClient::setCurrent(nullptr);
    qCInfo(lcRun, "ended with status %d", status);
    return status;
}
