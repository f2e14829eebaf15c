#include "views/main_app.h"

#include "views/components/connectivity_banner.h"
#include "views/components/focus_ring.h"
#include "views/components/plain_text_labels.h"
#include "views/components/shortcuts.h"
#include "views/components/shortcuts_sheet.h"
#include "views/constants.h"
#include "views/navigator.h"
#include "views/splash_screen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QShortcut>
#include <QStackedLayout>
#include <QStyleFactory>
#include <QTranslator>

namespace {

// The first page: the splash screen with the root's own banner, 20 from the bottom, over it.
class RootPage final : public QWidget {
public:
    RootPage() {
        setObjectName(QStringLiteral("rootPage"));
        auto* layout = new QStackedLayout(this);
        layout->addWidget(new SplashScreen);
        new ConnectivityBanner(20, this);
    }
};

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
        size = size.boundedTo(available.size()).expandedTo(minimumSize());
        move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    resize(size);

    _navigator = new Navigator(this);
    _navigator->replaceAll(new RootPage);
    connect(shortcuts::add(shortcuts::Id::Help, this), &QShortcut::activated, this,
            [this] { showShortcutsSheet(this); });
}

QString MainApp::chooseLanguage(const QStringList& uiLanguages) {
    for (const QString& tag : uiLanguages) {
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
    if (std::exchange(installed, true)) {
        return;
    }
    const QString language = chooseLanguage(QLocale::system().uiLanguages());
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
