#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;
class QShortcut;
class ProgressIndicator;

// Wraps a scrollable list: dragging it down past a threshold while it is scrolled to the top (mouse or
// touch), or F5, asks for a refresh. The spinner shows until setRefreshing(false).
class PullToRefresh : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of `scrollArea` and lays it out to fill this widget.
    explicit PullToRefresh(QAbstractScrollArea* scrollArea, QWidget* parent = nullptr);

    [[nodiscard]] QAbstractScrollArea* scrollArea() const { return _scrollArea; }
    [[nodiscard]] bool isRefreshing() const { return _refreshing; }
    void setRefreshing(bool refreshing);
    // Starts a refresh as the gesture does (ignored while one is running).
    void refresh();
    // F5 works while `scope` shows, not only while the list does: a screen whose list gives way to an
    // empty or error page still reloads with F5.
    void setShortcutScope(QWidget* scope);

    // How far the list must be pulled, in logical pixels.
    static constexpr int kThreshold = 80;

signals:
    void refreshRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _begin(qreal y);
    void _move(qreal y);
    void _end();
    void _placeIndicator();
    [[nodiscard]] bool _atTop() const;

    QAbstractScrollArea* _scrollArea;
    QWidget* _indicatorDisc;
    ProgressIndicator* _indicator;
    QShortcut* _shortcut;
    bool _refreshing = false;
    bool _tracking = false;
    qreal _startY = 0;
    qreal _pull = 0;
};
