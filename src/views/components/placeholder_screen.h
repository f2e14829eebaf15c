#pragma once

#include <QWidget>

// Stands for a screen that is not built yet: its title and a short notice.
class PlaceholderScreen : public QWidget {
    Q_OBJECT

public:
    // A Pushed placeholder has a back arrow; a Tab or a Page has none.
    enum class Kind { Tab, Page, Pushed };

    PlaceholderScreen(const QString& title, Kind kind, QWidget* parent = nullptr);
};
