#pragma once
#include <QWidget>

// "À propos de Mestiva": what a support call needs first (version, backend address, Qt and system),
// then the software the program ships, each opening its licence text.
class AboutScreen : public QWidget {
    Q_OBJECT
public:
    explicit AboutScreen(QWidget* parent = nullptr);

    // Where the licence texts are: share/mestiva/licenses beside the program's folder, in the
    // installed tree as in the build tree.
    [[nodiscard]] static QString licenceDirectory();
};
