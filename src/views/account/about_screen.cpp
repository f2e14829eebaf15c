/*
 * Builds a scrolling column with the round logo, a form of selectable facts, then one menu row per
 * entry of kThirdParty. Each row pushes a LicenceScreen onto the nearest Navigator. It passes the
 * component's name, its licence and the path of a text file named after the component's id with
 * ".txt", inside licenceDirectory(). The screen reads every value once, at construction, and
 * nothing on it changes afterwards.
 */
#include "views/account/about_screen.h"

#include "api_config.h"
#include "app_version.h"
#include "third_party.h"
#include "views/account/circle_logo.h"
#include "views/account/licence_screen.h"
#include "views/components/icons.h"
#include "views/components/menu_item.h"
#include "views/components/screen_frame.h"
#include "views/constants.h"
#include "views/navigator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QSysInfo>
#include <QVBoxLayout>

namespace {

// Each value wraps and can be selected with the mouse, so a long server address can be copied out
// whole; the object name comes from the name argument.
QLabel* value(const char* name, const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QString componentTitle(const mestiva::ThirdParty& component) {
    QString title = QString::fromUtf8(component.name);
    // The version is optional: an empty C string adds nothing. A component named "X" with an empty
    // version and licence "MIT" therefore reads "X · MIT", and with version "2" reads "X 2 · MIT".
    if (*component.version != '\0') title += QLatin1Char(' ') + QString::fromUtf8(component.version);
    return title + QStringLiteral(" · ") + QString::fromUtf8(component.licence);
}

}  // namespace

AboutScreen::AboutScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AboutScreen"));
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    screen_frame::addTopBar(this, layout,
                            {.title = QStringLiteral("À propos de Mestiva"),
                             .align = screen_frame::TitleAlign::Centre,
                             .back = true});
    QVBoxLayout* column =
        screen_frame::addScrollingColumn(layout, QMargins(16, 16, 16, 16), screen_frame::kFormMaxWidth);

    column->addWidget(new CircleLogo(40), 0, Qt::AlignHCenter);
    screen_frame::addGap(column, 16);
    auto* facts = new QFormLayout;
    facts->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    facts->addRow(QStringLiteral("Version"), value("versionValue", QString::fromLatin1(mestiva::kVersion)));
    facts->addRow(QStringLiteral("Serveur"), value("backendValue", QString::fromUtf8(mestiva::kApiBaseUrl)));
    facts->addRow(QStringLiteral("Qt"), value("qtValue", QString::fromLatin1(qVersion())));
    facts->addRow(QStringLiteral("Système"), value("systemValue", QSysInfo::prettyProductName()));
    column->addLayout(facts);

    screen_frame::addGap(column, 24);
    column->addWidget(constants::buildSectionTitle(QStringLiteral("Logiciels inclus")));
    // Paths are only built here; whether a licence file exists is not checked on this screen.
    const QDir licences(licenceDirectory());
    for (const mestiva::ThirdParty& component : mestiva::kThirdParty) {
        const QString name = QString::fromUtf8(component.name);
        const QString licence = QString::fromUtf8(component.licence);
        const QString file = licences.filePath(QString::fromLatin1(component.id) + QStringLiteral(".txt"));
        auto* row = new MenuItem(materialIcon(QStringLiteral("description"), constants::kGreen),
                                 componentTitle(component), [this, name, licence, file] {
                                     if (auto* navigator = Navigator::of(this)) {
                                         navigator->push(new LicenceScreen(name, licence, file));
                                     }
                                 });
        row->setObjectName(QStringLiteral("licence-") + QString::fromLatin1(component.id));
        column->addWidget(row);
    }
    column->addStretch(1);
}

QString AboutScreen::licenceDirectory() {
    // cleanPath folds the "..", so a program in <prefix>/bin gets a path under <prefix>/share
    // instead of one that still contains "bin/..".
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/mestiva/licenses"));
}
