#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

class QWidget;

// Colours, sizes and fonts shared by every screen, and the small builders that go with them.
namespace constants {

inline const QColor kBrandOrange{0xFF, 0x6D, 0x00};
inline const QColor kGreen{0x4C, 0xAF, 0x50};
inline const QColor kRed{0xF4, 0x43, 0x36};
inline const QColor kBlack{0x00, 0x00, 0x00};
inline const QColor kWhite{0xFF, 0xFF, 0xFF};
inline const QColor kLightGrey{0xF2, 0xF2, 0xF2};
inline const QColor kDarkGrey{0x2C, 0x2C, 0x2C};
inline const QColor kRedAccent{0xFF, 0x52, 0x52};
inline const QColor kOrange{0xFF, 0x98, 0x00};
inline const QColor kBlue{0x21, 0x96, 0xF3};
inline const QColor kLightGreen{0xA5, 0xD6, 0xA7};
inline const QColor kFieldGrey{0xE0, 0xE0, 0xE0};
inline const QColor kBlueGrey{0x60, 0x7D, 0x8B};
inline const QColor kLightOrange{0xFF, 0xF3, 0xE0};  // order line cards
inline const QColor kTextGrey{0x61, 0x61, 0x61};     // secondary text, readable on light orange
inline const QColor kThemeSeed{0x67, 0x3A, 0xB7};
inline const QColor kScrim{0x00, 0x00, 0x00, 0x8A};

inline constexpr int kTopBarHeight = 56;
inline constexpr int kPagePadding = 16;
inline constexpr int kCardRadius = 12;
inline constexpr int kIconSize = 24;
inline constexpr int kWindowWidth = 1280;
inline constexpr int kWindowHeight = 800;
inline constexpr int kMinWindowWidth = 800;
inline constexpr int kMinWindowHeight = 600;

inline const QString kFontFamily = QStringLiteral("Roboto");

// Makes the embedded resources (fonts, images) available and registers the fonts; idempotent, and done
// implicitly by font().
void loadFonts();

// Roboto at `pixelSize` logical pixels; `weight` on the 100..900 scale (400 regular, 700 bold).
[[nodiscard]] QFont font(int pixelSize, int weight = 400);

// Section title: 16, bold, with 8 of empty space above and below.
[[nodiscard]] QWidget* buildSectionTitle(const QString& title);

// Centred "prompt link" row; only the link text reacts to a click.
[[nodiscard]] QWidget* kLoginRegisterHint(const QString& prompt, const QString& link,
                                          std::function<void()> action);

// Current width of the window holding `context`, in logical pixels.
[[nodiscard]] double screenWidth(const QWidget* context);

}  // namespace constants
