/*
 * Builds the pieces of a screen. screenLayout gives the white, margin-free column that addTopBar
 * and then addScrollingColumn append to, so the bar goes above the body. addScrollingColumn nests
 * whitePage, addCentredColumn and pageScrollArea, so the caller only fills the returned column
 * layout. The error page and retry button are separate pieces that a caller places in its own
 * holder.
 */
#include "views/components/screen_frame.h"

#include "views/components/app_bar.h"
#include "views/constants.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace screen_frame {

QVBoxLayout* screenLayout(QWidget* screen) {
    // Without autoFillBackground the palette's Window colour is not painted, so the white would
    // not show.
    screen->setAutoFillBackground(true);
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, constants::kWhite);
    screen->setPalette(palette);
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QWidget* addTopBar(QWidget* screen, QVBoxLayout* screenLayout, const TopBarOptions& options) {
    auto* bar = new AppBar(options.title, options.back, constants::kWhite, screen);
    // The title is found by its object name; if the bar has no child named appBarTitle, its colour
    // and alignment stay as AppBar set them.
    if (auto* title = bar->findChild<QLabel*>(QStringLiteral("appBarTitle"))) {
        title->setStyleSheet(QStringLiteral("color: %1;").arg(options.titleColor.name()));
        if (options.align == TitleAlign::Centre) {
            title->setAlignment(Qt::AlignCenter);
            // Balances the back arrow so that the title sits on the window's centre line.
            if (QToolButton* back = bar->backButton())
                static_cast<QHBoxLayout*>(bar->layout())->addSpacing(back->width());
        }
    }
    screenLayout->addWidget(bar);
    return bar;
}

void addTopBarAction(QWidget* topBar, QWidget* action) {
    // The bar's layout is taken to be a QHBoxLayout. Each action is appended after what is already
    // there, so later actions sit further right, and after the balancing space when the title is
    // centred.
    static_cast<QHBoxLayout*>(topBar->layout())->addWidget(action);
}

QVBoxLayout* addScrollingColumn(QVBoxLayout* screenLayout, const QMargins& margins, int maxWidth,
                                QScrollArea** scrollArea) {
    // The page is handed to the scroll area below; the column inside it is what the caller fills.
    QWidget* page = whitePage();
    auto* columnLayout = new QVBoxLayout(addCentredColumn(page, maxWidth));
    columnLayout->setContentsMargins(margins);
    columnLayout->setSpacing(0);

    QScrollArea* area = pageScrollArea(QStringLiteral("scrollArea"), page);
    // Stretch 1 lets the area take all the height the bar leaves.
    screenLayout->addWidget(area, 1);
    // The out parameter is optional and is written only when given.
    if (scrollArea) *scrollArea = area;
    return columnLayout;
}

QScrollArea* pageScrollArea(const QString& objectName, QWidget* page, const QString& readingName) {
    auto* area = new QScrollArea;
    area->setObjectName(objectName);
    area->setFrameShape(QFrame::NoFrame);
    // Resizable, so the page follows the area's width, which the centred column needs in order to
    // centre itself.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(page);
    // With no reading name the area takes no focus, so Tab goes straight to the controls in the
    // page.
    if (readingName.isEmpty()) {
        area->setFocusPolicy(Qt::NoFocus);
    } else {
        area->setFocusPolicy(Qt::StrongFocus);
        area->setAccessibleName(readingName);
    }
    return area;
}

QWidget* whitePage() {
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, constants::kWhite);
    page->setPalette(palette);
    return page;
}

QWidget* addCentredColumn(QWidget* page, int maxWidth) {
    // Installs a layout on `page`, so `page` must not have one already.
    auto* centring = new QHBoxLayout(page);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("column"));
    column->setMaximumWidth(maxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Zero-stretch spacers on both sides of a stretch-1 column: the column grows up to maxWidth
    // and the spacers share the rest, e.g. 1000 wide with 560 gives 220 on each side.
    centring->addStretch(0);
    centring->addWidget(column, 1);
    centring->addStretch(0);
    return column;
}

QWidget* errorPage(QLabel** text, QVBoxLayout** layout) {
    auto* page = new QWidget;
    // Both out parameters must be non-null, as they are written before the page is returned; the
    // text follows one stretch, and the caller's closing stretch keeps it vertically centred.
    page->setObjectName(QStringLiteral("errorPage"));
    *layout = new QVBoxLayout(page);
    (*layout)->addStretch(1);
    *text = new QLabel;
    (*text)->setObjectName(QStringLiteral("errorText"));
    (*text)->setAlignment(Qt::AlignCenter);
    (*text)->setWordWrap(true);
    (*text)->setFont(constants::font(14));
    (*layout)->addWidget(*text);
    return page;
}

QPushButton* retryButton(const QString& tooltip) {
    auto* retry = new QPushButton(QStringLiteral("Réessayer"));
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setFlat(true);
    retry->setCursor(Qt::PointingHandCursor);
    retry->setToolTip(tooltip);
    retry->setFont(constants::font(15, QFont::Medium));
    retry->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px; }")
                             .arg(constants::kBrandOrange.name()));
    return retry;
}

void addGap(QVBoxLayout* column, int height) {
    column->addSpacing(height);
}

}  // namespace screen_frame
