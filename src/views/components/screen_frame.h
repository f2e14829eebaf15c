#pragma once
#include <QColor>
#include <QMargins>
#include <QString>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The frame most screens share: a white top bar over a white scrolling column.
namespace screen_frame {

// The widest a form column grows on a wide window.
inline constexpr int kFormMaxWidth = 560;

enum class TitleAlign { Left, Centre };

struct TopBarOptions {
    QString title;
    QColor titleColor = Qt::black;
    TitleAlign align = TitleAlign::Left;
    // A left arrow that closes the screen, for screens pushed over another.
    bool back = false;
};

// Adds the 56-high white bar to `screenLayout`; returns the bar so that actions can be added to its
// right end with addTopBarAction.
QWidget* addTopBar(QWidget* screen, QVBoxLayout* screenLayout, const TopBarOptions& options);
void addTopBarAction(QWidget* topBar, QWidget* action);

// Adds a scroll area that fills the rest of the screen and returns the layout of its column. The
// column keeps `margins` and, on a wide window, is at most `maxWidth` wide and centred, so that forms
// do not stretch across the whole desktop.
QVBoxLayout* addScrollingColumn(QVBoxLayout* screenLayout, const QMargins& margins, int maxWidth,
                                QScrollArea** scrollArea = nullptr);

// A scroll area, without frame or horizontal bar, for a page that fills its part of the screen. Tab
// goes through the controls inside, which the area scrolls into view; a page of text only is given
// a `readingName`, which makes the area itself a named Tab stop so that the arrow and Page keys
// scroll it.
QScrollArea* pageScrollArea(const QString& objectName, QWidget* page, const QString& readingName = {});

// A page with the window's white background.
QWidget* whitePage();

// Fills `page` with a column that is at most `maxWidth` wide and centred on a wide window, and
// returns the column.
QWidget* addCentredColumn(QWidget* page, int maxWidth);

// The layout of a screen: white, no margins, top bar and body stacked.
QVBoxLayout* screenLayout(QWidget* screen);

// A page named "errorPage" for a holder's error: a centred, wrapping text named "errorText" after a
// stretch. The caller adds what goes under the text, then a last stretch to the returned layout.
QWidget* errorPage(QLabel** text, QVBoxLayout** layout);
// The flat orange "Réessayer" named "retryButton" that goes under an error text; `tooltip` says what
// it loads again.
QPushButton* retryButton(const QString& tooltip);

// A fixed empty space in a column.
void addGap(QVBoxLayout* column, int height);

}  // namespace screen_frame
