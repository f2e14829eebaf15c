#pragma once

#include <QWidget>

class QLabel;

// The red "no connection" panel, floating over the bottom of its parent while the online flag is false.
// It takes no input.
class ConnectivityBanner : public QWidget {
    Q_OBJECT

public:
    ConnectivityBanner(int bottomMargin, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _follow();
    void _place();

    int _bottomMargin;
    QLabel* _text;
};
