#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;

// One tab of the bottom bar: its label and the Material icon names of both states. An `outlined` tab
// draws its unselected icon as an outline.
struct BottomNavItem {
    QString label;
    QString icon;
    bool outlined = true;
};

// White bottom bar with rounded top corners and a light shadow; every tab shows its icon and label,
// the selected one in brand orange, the others in dark grey.
class BottomNavBar : public QWidget {
    Q_OBJECT

public:
    explicit BottomNavBar(QList<BottomNavItem> items, QWidget* parent = nullptr);

    void setCurrentIndex(int index);
    [[nodiscard]] int currentIndex() const { return _current; }
    [[nodiscard]] QAbstractButton* tabButton(int index) const;

signals:
    void tabTapped(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _restyle();

    QList<BottomNavItem> _items;
    QList<QAbstractButton*> _buttons;
    int _current = 0;
};
