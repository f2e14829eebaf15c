#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDialog>

#include <optional>
#include <utility>

class QCalendarWidget;
class QLabel;
class QPushButton;

using DateRange = std::pair<QDate, QDate>;

// A calendar dialog for one date or a range of dates, limited to [firstDate, lastDate]. In range mode
// the first click picks the start and the second the end (in either order).
class DatePickerDialog : public QDialog {
    Q_OBJECT

public:
    DatePickerDialog(QWidget* parent, QDate firstDate, QDate lastDate, bool range);

    void setDate(QDate date);
    void setRange(const DateRange& range);
    [[nodiscard]] QDate date() const;
    [[nodiscard]] std::optional<DateRange> range() const;
    [[nodiscard]] QCalendarWidget* calendar() const { return _calendar; }

private:
    void _picked(QDate date);
    void _paintRange();

    bool _rangeMode;
    QCalendarWidget* _calendar;
    QLabel* _summary;
    QPushButton* _ok;
    QDate _start;
    QDate _end;
};

// Completes with the chosen date, or nullopt when cancelled.
QCoro::Task<std::optional<QDate>> showDatePickerDialog(QWidget* context, QDate initial, QDate firstDate,
                                                       QDate lastDate);
// Completes with the chosen range (start <= end), or nullopt when cancelled.
QCoro::Task<std::optional<DateRange>> showDateRangePickerDialog(
    QWidget* context, QDate firstDate, QDate lastDate, std::optional<DateRange> initial = std::nullopt);
