#pragma once
#include <QPixmap>
#include <QWidget>

// The application's logo in a light-grey circle: the picture of an account without a restaurant
// logo, and the stand-in while that logo loads or when it cannot be fetched.
class CircleLogo : public QWidget {
    Q_OBJECT
public:
    explicit CircleLogo(int radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap _logo;
};
