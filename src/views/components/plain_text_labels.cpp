#include "views/components/plain_text_labels.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

namespace {

// Polish comes once per widget before it is first shown; a label reads its format again then, so
// text set before is covered too.
class PlainTextLabels final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            if (auto* label = qobject_cast<QLabel*>(watched); label && label->textFormat() == Qt::AutoText)
                label->setTextFormat(Qt::PlainText);
        }
        return false;
    }
};

}  // namespace

void showLabelsAsPlainText(QCoreApplication& app) {
    const QString name = QStringLiteral("plainTextLabels");
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
    auto* filter = new PlainTextLabels(&app);
    filter->setObjectName(name);
    app.installEventFilter(filter);
}
