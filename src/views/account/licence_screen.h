#pragma once
#include <QWidget>

// One shipped component's licence: its SPDX expression and the text read from `file`.
class LicenceScreen : public QWidget {
    Q_OBJECT
public:
    LicenceScreen(const QString& name, const QString& licence, const QString& file,
                  QWidget* parent = nullptr);
};
