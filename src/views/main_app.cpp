/*
 * Builds the top-level window: installs translations and the application-wide look once, sizes and
 * centres the window, and starts a navigator on a splash page. It also shows the shortcuts sheet
 * on the Help shortcut, can reopen the last-written draft form after sign-in, and holds back
 * closing while a save is still out, asking the user first.
 */
#include "views/main_app.h"

#include "platform/draft_store.h"
#include "views/components/choice_dialog.h"
#include "views/components/connectivity_banner.h"
#include "views/components/enter_key.h"
#include "views/components/focus_ring.h"
#include "views/components/plain_text_labels.h"
#include "views/components/saves_out.h"
#include "views/components/shortcuts.h"
#include "views/components/shortcuts_sheet.h"
#include "views/constants.h"
#include "views/master_app.h"
#include "views/navigator.h"
#include "views/routes.h"
#include "views/splash_screen.h"
#include "views/stock/ajout_produit_service_screen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QShortcut>
#include <QStackedLayout>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>

#include <array>
#include <memory>

namespace {

// The first page: the splash screen with the root's own banner, 20 from the bottom, over it.
class RootPage final : public QWidget {
public:
    RootPage() {
        setObjectName(QStringLiteral("rootPage"));
        auto* layout = new QStackedLayout(this);
        layout->addWidget(new SplashScreen);
        // Parented but not added to the stacked layout, so the banner floats over the splash
        // rather than taking a page of its own.
        new ConnectivityBanner(20, this);
    }
};

// The forms that keep a draft, by the name of their draft.
struct DraftForm {
    const char* draft;
    QWidget* (*open)();
};
// Each draft name goes with the route that reopens its form.
const std::array kDraftForms = {
    DraftForm{"bus_order", &routes::busCmdScreen}, DraftForm{"personal_order", &routes::persoCmdScreen},
    DraftForm{"purchase", &routes::addPurchaseScreen},
    DraftForm{"product", [] { return static_cast<QWidget*>(new AjoutProduitServiceScreen); }}};

// The form whose readable draft was written last: the one being typed when the run ended.
const DraftForm* lastDrafted(const DraftStore& store) {
    // Drafts that cannot be read are skipped; among the rest the newest file time wins, and with
    // none readable the result is null.
    const DraftForm* last = nullptr;
    QDateTime lastTime;
    for (const DraftForm& form : kDraftForms) {
        const QString name = QLatin1String(form.draft);
        if (!store.read(name)) continue;
        const QDateTime written = QFileInfo(store.filePath(name)).lastModified();
        // Only a strictly later time replaces the pick, so on a tie the earlier entry in
        // kDraftForms stays.
        if (!last || written > lastTime) {
            last = &form;
            lastTime = written;
        }
    }
    return last;
}

}  // namespace

MainApp::MainApp(QWidget* parent) : QWidget(parent), _navigator(nullptr) {
    setObjectName(QStringLiteral("mainApp"));
    _installTranslations();
    _applyTheme();
    setWindowTitle(QStringLiteral("Mestiva"));
    setWindowIcon(QIcon(QStringLiteral(":/assets/icons/mestiva.png")));
    setMinimumSize(constants::kMinWindowWidth, constants::kMinWindowHeight);

    QSize size(constants::kWindowWidth, constants::kWindowHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // Example: a 1366×728 available area gives 1280×728, which is kept at least 800×600, and
        // the window is centred in it.
        size = size.boundedTo(available.size()).expandedTo(minimumSize());
        move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    resize(size);

    // The navigator is made after the window is sized and starts with the root page.
    _navigator = new Navigator(this);
    _navigator->replaceAll(new RootPage);
    connect(shortcuts::add(shortcuts::Id::Help, this), &QShortcut::activated, this,
            [this] { showShortcutsSheet(this); });
}

void MainApp::reopenLastDraftOnSignIn() {
    const auto reopen = [this] {
        // Reopens only while the main screen is on top, and only when a signed-in user's store has
        // a readable draft.
        if (!qobject_cast<MasterAppScreen*>(_navigator->top())) return;
        const std::optional<DraftStore> store = DraftStore::forSignedInUser();
        const DraftForm* form = store ? lastDrafted(*store) : nullptr;
        if (form) _navigator->push(form->open());
    };
    // Already signed in: reopen now, without waiting for a change.
    if (qobject_cast<MasterAppScreen*>(_navigator->top())) {
        reopen();
        return;
    }
    // One offer per run: only the first sign-in after the start.
    const auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(_navigator, &Navigator::topChanged, this, [this, connection, reopen](QWidget* top) {
        if (!qobject_cast<MasterAppScreen*>(top)) return;
        disconnect(*connection);
        // Once the main screen has settled, not from within the navigator's own change.
        QTimer::singleShot(0, this, reopen);
    });
}

QString MainApp::chooseLanguage(const QStringList& uiLanguages) {
    for (const QString& tag : uiLanguages) {
        // Only the primary subtag counts: "fr-FR" and "fr_CA" give "fr", "de-DE" is skipped, and a
        // list with neither French nor English gives "en".
        const QString language =
            tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (language == QLatin1String("fr") || language == QLatin1String("en")) {
            return language;
        }
    }
    return QStringLiteral("en");
}

void MainApp::_installTranslations() {
    static bool installed = false;
    // std::exchange returns the old value, so only the first call goes on; later windows keep the
    // translator already installed.
    if (std::exchange(installed, true)) {
        return;
    }
    const QString language = chooseLanguage(QLocale::system().uiLanguages());
    // Parented to the application so that it lives as long as the application does; freed at once
    // if the qtbase file cannot be loaded.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_") + language,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

void MainApp::_applyTheme() {
    constants::loadFonts();
    showLabelsAsPlainText(*QCoreApplication::instance());
    // Fusion draws the same on every platform, so the Material colours below look as intended.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    focus_ring::install();
    enter_key::install();
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Button, Qt::white);
    palette.setColor(QPalette::WindowText, constants::kBlack);
    palette.setColor(QPalette::Text, constants::kBlack);
    palette.setColor(QPalette::ButtonText, constants::kBlack);
    palette.setColor(QPalette::Highlight, constants::kThemeSeed);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, constants::kBrandOrange);
    QApplication::setPalette(palette);
    QApplication::setFont(constants::font(14));
}

void MainApp::closeEvent(QCloseEvent* event) {
    // While SavesOut is empty, or once the user has chosen to close anyway, the window closes as
    // usual.
    if (_closeAnyway || SavesOut::instance().isEmpty()) {
        QWidget::closeEvent(event);
        return;
    }
    // Otherwise the close is refused for now and the question runs asynchronously.
    event->ignore();
    _askBeforeClosing();
}

QCoro::Task<> MainApp::_askBeforeClosing() {
    // A second close attempt while the dialog is open adds no second dialog.
    if (std::exchange(_askingToClose, true)) co_return;
    // The window may be destroyed while the dialog waits, so self is checked after the await.
    QPointer<MainApp> self(this);
    const QList<DialogButton> buttons{
        {QStringLiteral("Attendre"), constants::kDarkGrey, QStringLiteral("non")},
        {QStringLiteral("Fermer quand même"), constants::kOrange, QStringLiteral("oui")}};
    const std::optional<QString> answer = co_await showChoiceDialog(
        this, QStringLiteral("Enregistrement en cours"),
        QStringLiteral(
            "Un enregistrement attend encore la réponse du serveur : en fermant maintenant, vous ne "
            "saurez pas s'il a été enregistré. Fermer quand même ?"),
        buttons);
    if (!self) co_return;
    _askingToClose = false;
    // Anything but "oui", including a dismissed dialog, keeps the window open.
    if (answer != QStringLiteral("oui")) co_return;
    // Set before close() so that the re-entered closeEvent lets the close through.
    _closeAnyway = true;
    close();
}
