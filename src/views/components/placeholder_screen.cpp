#include "views/components/placeholder_screen.h"

#include "views/components/app_bar.h"
#include "views/components/icons.h"
#include "views/constants.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(const QString& title, Kind kind, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("placeholderScreen"));
    setAccessibleName(title);
    // The palette's white Window colour is painted only because auto-fill is on; without it the
    // parent's background shows through.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The second argument is true only for the Pushed kind, which gets the back arrow.
    layout->addWidget(new AppBar(title, kind == Kind::Pushed));
    layout->addStretch(1);

    auto* icon = new QLabel;
    icon->setPixmap(materialIcon(QStringLiteral("construction"), constants::kBlueGrey).pixmap(64, 64));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    auto* notice = new QLabel(QStringLiteral("Cet écran arrive bientôt."));
    notice->setObjectName(QStringLiteral("placeholderNotice"));
    notice->setFont(constants::font(16, 300));
    notice->setAlignment(Qt::AlignCenter);
    layout->addWidget(notice);
    // Stretch 1 above and 2 below places the icon and notice one third of the way down the space
    // under the bar.
    layout->addStretch(2);
}
