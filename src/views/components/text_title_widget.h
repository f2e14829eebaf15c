#pragma once

#include <QLabel>

// A title text in size 15, weight 600.
class TextTitleWidget : public QLabel {
    Q_OBJECT

public:
    explicit TextTitleWidget(const QString& title, QWidget* parent = nullptr);
};
