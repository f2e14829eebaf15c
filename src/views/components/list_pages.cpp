/*
 * Builds the widgets and text that a list screen shows while loading, when empty or after an
 * error.
 */
#include "views/components/list_pages.h"

#include "views/components/progress_indicator.h"
#include "views/constants.h"

#include <QLabel>
#include <QVBoxLayout>

QLabel* centredText(const char* name, const QString& text) {
    auto* label = new QLabel(text);
    // The object name lets tests and style sheets find the label.
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(constants::font(15));
    return label;
}

QWidget* loadingPage(const char* name) {
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new ProgressIndicator, 0, Qt::AlignCenter);
    return page;
}

QString errorText(const QString& error, ErrorColon colon) {
    // For example, "timeout" gives "Erreur : timeout", and with ErrorColon::Tight it gives
    // "Erreur: timeout".
    return (colon == ErrorColon::Spaced ? QStringLiteral("Erreur : ") : QStringLiteral("Erreur: ")) + error;
}
