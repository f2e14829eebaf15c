/*
 * Registers the bundled fonts once, then builds fonts and small shared widgets from the shared
 * colours and sizes.
 */
#include "views/constants.h"

#include "views/components/clickable_label.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper sits at file scope.
static void initResources() {
    Q_INIT_RESOURCE(mestiva_resources);
}

namespace constants {

void loadFonts() {
    // The function-local static runs the lambda once per process; later calls find it already
    // initialised and do nothing.
    static const bool loaded = [] {
        initResources();
        for (const char* face : {"Regular", "Light", "Medium", "Bold", "Black"}) {
            QFontDatabase::addApplicationFont(
                QStringLiteral(":/fonts/Roboto-%1.ttf").arg(QLatin1String(face)));
        }
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        return true;
    }();
    Q_UNUSED(loaded);
}

QFont font(int pixelSize, int weight) {
    loadFonts();
    QFont f(kFontFamily);
    f.setPixelSize(pixelSize);
    // The cast passes the 100..900 number straight through, since QFont::Weight uses that same
    // scale.
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

QWidget* buildSectionTitle(const QString& title) {
    auto* label = new QLabel(title);
    label->setObjectName(QStringLiteral("sectionTitle"));
    label->setFont(font(16, 700));
    label->setContentsMargins(0, 8, 0, 8);
    return label;
}

QWidget* kLoginRegisterHint(const QString& prompt, const QString& link, std::function<void()> action) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("loginRegisterHint"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* promptLabel = new QLabel(prompt);
    promptLabel->setObjectName(QStringLiteral("loginRegisterHintPrompt"));
    promptLabel->setFont(font(16));

    auto* linkLabel = new ClickableLabel(link);
    linkLabel->setObjectName(QStringLiteral("loginRegisterHintLink"));
    linkLabel->setFont(font(16));
    QPalette palette = linkLabel->palette();
    palette.setColor(QPalette::WindowText, kBrandOrange);
    linkLabel->setPalette(palette);
    // The lambda owns the action, and an empty one makes a click do nothing. The label is the
    // connection's context, so the connection ends with it.
    QObject::connect(linkLabel, &ClickableLabel::clicked, linkLabel, [action = std::move(action)] {
        if (action) {
            action();
        }
    });

    // Equal stretches on both ends centre the prompt and the link as one group.
    layout->addStretch(1);
    layout->addWidget(promptLabel);
    layout->addWidget(linkLabel);
    layout->addStretch(1);
    return row;
}

double screenWidth(const QWidget* context) {
    // A null context gives 0.0.
    return context ? static_cast<double>(context->window()->width()) : 0.0;
}

}  // namespace constants
