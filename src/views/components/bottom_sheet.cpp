#include "views/components/bottom_sheet.h"

#include "views/components/result_slot.h"
#include "views/components/wide_window.h"
#include "views/components/window_overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kRadius = 16;
// A wide window shows the sheet as a centred dialog of a readable width.
constexpr int kDialogMinWidth = 480;
constexpr int kDialogMaxWidth = 560;

// What a screen reader calls the sheet: its content's name, else its first text (its title).
QString nameOf(const QWidget* content) {
    if (!content->accessibleName().isEmpty()) return content->accessibleName();
    const auto* title = content->findChild<QLabel*>();
    return title ? title->text() : QString();
}

class BottomSheet final : public WindowOverlay {
public:
    BottomSheet(QWidget* window, QWidget* content) : WindowOverlay(window), _panel(new QWidget(this)) {
        setObjectName(QStringLiteral("bottomSheet"));
        _panel->setObjectName(QStringLiteral("bottomSheetPanel"));
        auto* layout = new QVBoxLayout(_panel);
        layout->setContentsMargins(0, kRadius, 0, 0);
        layout->addWidget(content);
        // Holds the keyboard (Esc) when nothing inside takes it, but is no Tab stop of its own.
        setFocusPolicy(Qt::ClickFocus);
        setAccessibleName(nameOf(content));
        _previousFocus = QApplication::focusWidget();
    }

    // The opener resumes here: after the handler that closed the sheet has returned, or when the window goes.
    ~BottomSheet() override {
        _result.complete(_value);
        if (_previousFocus) {
            _previousFocus->setFocus();
        }
    }

    [[nodiscard]] ResultSlot result() const { return _result; }

    void close(QVariant value) {
        if (_closing) {
            return;
        }
        _closing = true;
        _value = std::move(value);
        hide();
        deleteLater();
    }

    void open() {
        show();
        raise();
        QWidget* first = _panel->nextInFocusChain();
        (_panel->isAncestorOf(first) ? first : static_cast<QWidget*>(this))->setFocus();
    }

protected:
    void relayout() override {
        const QWidget* window = parentWidget();
        setGeometry(window->rect());
        const int limit = window->height() * 9 / 10;
        _dialog = wide_window::isWide(window->width());
        if (!_dialog) {
            const int height = std::min(_panel->sizeHint().height(), limit);
            _panel->setGeometry(0, window->height() - height, window->width(), height);
            return;
        }
        const int width = std::clamp(_panel->sizeHint().width(), kDialogMinWidth, kDialogMaxWidth);
        const int wanted =
            _panel->hasHeightForWidth() ? _panel->heightForWidth(width) : _panel->sizeHint().height();
        const int height = std::min(wanted, limit);
        _panel->setGeometry((window->width() - width) / 2, (window->height() - height) / 2, width, height);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), QColor(0, 0, 0, 0x8A));
        QPainterPath panel;
        // A sheet's lower corners are under the window's edge; a dialog shows all four.
        panel.addRoundedRect(QRectF(_panel->geometry()).adjusted(0, 0, 0, _dialog ? 0 : kRadius), kRadius,
                             kRadius);
        painter.fillPath(panel, Qt::white);
        if (_dialog) return;
        // The drag handle of a Material sheet.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 0x33));
        painter.drawRoundedRect(QRectF(width() / 2.0 - 16, _panel->y() + 6, 32, 4), 2, 2);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (!_panel->geometry().contains(event->position().toPoint())) {
            close({});
        }
    }

    bool event(QEvent* event) override {
        // The screen's shortcuts (tabs, back, reload) would act on what the sheet covers.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        return WindowOverlay::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            close({});
            return;
        }
        // Keys stay inside the sheet: the screen under it is modal-blocked.
        event->accept();
    }

private:
    QWidget* _panel;
    bool _dialog = false;
    ResultSlot _result;
    QVariant _value;
    QPointer<QWidget> _previousFocus;
    bool _closing = false;
};

BottomSheet* sheetOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* sheet = dynamic_cast<const BottomSheet*>(w)) {
            return const_cast<BottomSheet*>(sheet);
        }
    }
    return nullptr;
}

}  // namespace

QCoro::Task<QVariant> showModalBottomSheet(QWidget* context, QWidget* content) {
    auto* sheet = new BottomSheet(WindowOverlay::hostWindowFor(context), content);
    const ResultSlot result = sheet->result();
    sheet->open();
    co_return co_await result;
}

void closeBottomSheet(const QWidget* insideSheet, QVariant result) {
    if (BottomSheet* sheet = sheetOf(insideSheet)) {
        sheet->close(std::move(result));
    }
}
