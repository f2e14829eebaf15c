#include "views/account/licence_screen.h"

#include "views/components/screen_frame.h"
#include "views/constants.h"

#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

LicenceScreen::LicenceScreen(const QString& name, const QString& licence, const QString& file,
                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("LicenceScreen"));
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    screen_frame::addTopBar(this, layout,
                            {.title = name, .align = screen_frame::TitleAlign::Centre, .back = true});

    auto* body = new QVBoxLayout;
    body->setContentsMargins(constants::kPagePadding, 0, constants::kPagePadding, constants::kPagePadding);
    auto* spdx = new QLabel(QStringLiteral("Licence : %1").arg(licence));
    spdx->setObjectName(QStringLiteral("licenceName"));
    spdx->setWordWrap(true);
    spdx->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->addWidget(spdx);

    auto* text = new QPlainTextEdit;
    text->setObjectName(QStringLiteral("licenceText"));
    text->setReadOnly(true);
    // Without wrapping, long lines scroll sideways instead of breaking their columns.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Licence texts are laid out in fixed columns.
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The file is read once, here; `source` closes when the constructor returns.
    QFile source(file);
    if (source.open(QIODevice::ReadOnly)) {
        text->setPlainText(QString::fromUtf8(source.readAll()));
    } else {
        text->setPlainText(QStringLiteral("Le texte de cette licence n'est pas installé (%1).").arg(file));
    }
    // Stretch 1 lets the text area take all the height left under the label.
    body->addWidget(text, 1);
    layout->addLayout(body, 1);
}
