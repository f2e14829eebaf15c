#pragma once

#include "models/company.h"
#include "models/vehicule.h"

#include <QFrame>
#include <QWidget>

class PullToRefresh;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// One partner company: a header that expands and collapses (click, Enter, Space, or the side
// arrows) over its vehicle rows.
class CompanyCard : public QFrame {
    Q_OBJECT

public:
    explicit CompanyCard(const Company& company, QWidget* parent = nullptr);

    [[nodiscard]] bool isExpanded() const;
    void setExpanded(bool expanded);
    [[nodiscard]] QWidget* header() const { return _header; }

signals:
    void vehiculePicked(const Vehicule& vehicule);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _header;
    QLabel* _arrow;
    QWidget* _vehicules;
};

// The partner companies with their vehicles. Browsing (the account tab) only shows them; selection
// (the bus order form) closes with the vehicle that was clicked or chosen with Enter.
class CompaniesScreen : public QWidget {
    Q_OBJECT

public:
    enum class Mode { Browse, Select };

    CompaniesScreen(const QString& title, Mode mode, QWidget* parent = nullptr);

    [[nodiscard]] Mode mode() const { return _mode; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _redraw();
    void _picked(const Vehicule& vehicule);

    Mode _mode;
    bool _focusGiven = false;
    QStackedWidget* _pages = nullptr;
    QLabel* _error = nullptr;
    QLabel* _empty = nullptr;
    PullToRefresh* _listPage = nullptr;
    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _cards = nullptr;
    // F5 where the list (and its own F5) is not shown: the error and empty pages.
};
