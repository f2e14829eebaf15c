#pragma once

#include <QColor>
#include <QString>

class QPushButton;
class QToolButton;

// The 48 x 48 icon button of the top bars, with its French tooltip (which names the shortcut) as
// accessible name too.
[[nodiscard]] QToolButton* barIconButton(const char* name, const QString& icon, const QString& tooltip,
                                         const QColor& color);
// The orange top-bar button with an icon and a label: "Produit", "Catégorie", "Exporter".
[[nodiscard]] QToolButton* barTextButton(const char* name, const QString& icon, const QString& label,
                                         const QString& tooltip = {});
// The flat orange "Reconnectez-vous" button with its logout icon, offered on an expired token.
[[nodiscard]] QPushButton* reconnectButton(const char* name);
