#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QToolButton;

// Top bar of a screen: an optional back arrow that closes the screen, then the title.
class AppBar : public QWidget {
    Q_OBJECT

public:
    explicit AppBar(const QString& title = {}, bool backButton = false, QColor background = Qt::white,
                    QWidget* parent = nullptr);

    void setTitle(const QString& title);
    [[nodiscard]] QToolButton* backButton() const { return _back; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _background;
    QToolButton* _back = nullptr;
    QLabel* _title;
};
