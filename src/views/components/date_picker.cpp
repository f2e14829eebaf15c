/*
 * Builds a calendar dialog for one date or a date range, and coroutines that run it. In single
 * mode the summary follows the selected day. In range mode _picked steps a start/end pair, and
 * _paintRange redraws the highlight, the summary and whether OK is enabled. runPicker waits on the
 * dialog through a ResultSlot and reads the answer only when the dialog was accepted.
 */
#include "views/components/date_picker.h"

#include "views/components/result_slot.h"
#include "views/constants.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

// Used both for the calendar's month and day names and for the summary text.
const QLocale kFrench(QLocale::French, QLocale::France);

QPushButton* textButton(const QString& label) {
    auto* button = new QPushButton(label);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(constants::font(14, 500));
    // Disabled buttons turn grey, so a blocked OK is visible.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px 12px; }"
                                         "QPushButton:disabled { color: #9E9E9E; }")
                              .arg(constants::kBrandOrange.name()));
    return button;
}

// Runs the dialog without blocking and maps its accepted state to a value.
template <typename T, typename Read>
QCoro::Task<std::optional<T>> runPicker(DatePickerDialog* dialog, Read read) {
    ResultSlot result;
    // The value is read while the dialog still exists, before its delete-on-close runs; both
    // completions are queued so the coroutine resumes after the dialog's handlers return.
    QObject::connect(dialog, &QDialog::finished, dialog, [result, dialog, read](int code) {
        const QVariant value = code == QDialog::Accepted ? QVariant::fromValue(read(dialog)) : QVariant();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [result, value] { result.complete(value); }, Qt::QueuedConnection);
    });
    // Covers a dialog that is deleted without finishing.
    QObject::connect(dialog, &QObject::destroyed, [result] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [result] { result.complete(); }, Qt::QueuedConnection);
    });
    dialog->open();
    const QVariant value = co_await result;
    // An invalid value means the dialog was cancelled or destroyed.
    if (!value.isValid()) {
        co_return std::nullopt;
    }
    co_return value.value<T>();
}

}  // namespace

DatePickerDialog::DatePickerDialog(QWidget* parent, QDate firstDate, QDate lastDate, bool range)
    : QDialog(parent),
      _rangeMode(range),
      _calendar(new QCalendarWidget),
      _summary(new QLabel),
      _ok(textButton(QStringLiteral("OK"))) {
    setObjectName(QStringLiteral("datePicker"));
    setWindowTitle(range ? QStringLiteral("Choisir une période") : QStringLiteral("Choisir une date"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));

    _calendar->setLocale(kFrench);
    _calendar->setFirstDayOfWeek(Qt::Monday);
    _calendar->setGridVisible(false);
    _calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Days outside [firstDate, lastDate] cannot be chosen in the calendar.
    _calendar->setDateRange(firstDate, lastDate);
    if (auto* days = _calendar->findChild<QAbstractItemView*>())
        days->setAccessibleName(QStringLiteral("Calendrier"));
    connect(_calendar, &QCalendarWidget::clicked, this, &DatePickerDialog::_picked);
    // activated comes from a double click or Enter on a day. It accepts only when that day
    // completes the choice, so in range mode the first activation only sets the start.
    connect(_calendar, &QCalendarWidget::activated, this, [this](QDate date) {
        _picked(date);
        if (_ok->isEnabled()) {
            accept();
        }
    });

    _summary->setFont(constants::font(22));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 8);
    layout->addWidget(_summary);
    layout->addWidget(_calendar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = textButton(QStringLiteral("Annuler"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(_ok);
    layout->addLayout(buttons);
    _ok->setDefault(true);
    // Range mode starts with nothing chosen, OK disabled and "Début – Fin" shown; single mode
    // shows the calendar's current day.
    if (_rangeMode) {
        _paintRange();
    } else {
        _picked(_calendar->selectedDate());
    }
}

void DatePickerDialog::setDate(QDate date) {
    _calendar->setSelectedDate(date);
    // Reads the date back from the calendar, so the summary shows what the calendar actually
    // holds.
    _picked(_calendar->selectedDate());
}

void DatePickerDialog::setRange(const DateRange& range) {
    _start = range.first;
    _end = range.second;
    // Selecting the end day brings its month into view.
    _calendar->setSelectedDate(_end);
    _paintRange();
}

QDate DatePickerDialog::date() const {
    return _calendar->selectedDate();
}

std::optional<DateRange> DatePickerDialog::range() const {
    if (!_start.isValid() || !_end.isValid()) {
        return std::nullopt;
    }
    return DateRange{_start, _end};
}

void DatePickerDialog::_picked(QDate date) {
    if (!_rangeMode) {
        _summary->setText(kFrench.toString(date, QStringLiteral("ddd d MMM yyyy")));
        _ok->setEnabled(date.isValid());
        return;
    }
    if (!date.isValid()) {
        return;
    }
    // If nothing is chosen yet, or the range is already complete, the click starts a new range.
    // Otherwise it closes the range, swapping the ends if needed: picking 10 March and then 3
    // March gives 3 to 10 March.
    if (!_start.isValid() || _end.isValid()) {
        _start = date;
        _end = QDate();
    } else {
        _end = date;
        if (_end < _start) {
            std::swap(_start, _end);
        }
    }
    _paintRange();
}

void DatePickerDialog::_paintRange() {
    // A null date clears every day's format, which removes the previous highlight.
    _calendar->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat inRange;
    inRange.setBackground(QColor(0xFF, 0x6D, 0x00, 0x40));
    if (_start.isValid()) {
        // With only a start chosen, that single day is tinted.
        const QDate last = _end.isValid() ? _end : _start;
        for (QDate day = _start; day <= last; day = day.addDays(1)) {
            _calendar->setDateTextFormat(day, inRange);
        }
    }
    const QString start =
        _start.isValid() ? kFrench.toString(_start, QStringLiteral("d MMM yyyy")) : QStringLiteral("Début");
    const QString end =
        _end.isValid() ? kFrench.toString(_end, QStringLiteral("d MMM yyyy")) : QStringLiteral("Fin");
    _summary->setText(start + QStringLiteral(" – ") + end);
    // OK needs both ends. The reader in showDateRangePickerDialog dereferences range() on accept,
    // and both accept paths here need OK to be enabled.
    _ok->setEnabled(range().has_value());
}

QCoro::Task<std::optional<QDate>> showDatePickerDialog(QWidget* context, QDate initial, QDate firstDate,
                                                       QDate lastDate) {
    auto* dialog = new DatePickerDialog(context ? context->window() : nullptr, firstDate, lastDate, false);
    dialog->setDate(initial);
    // This is not a coroutine itself: it returns the task of runPicker.
    return runPicker<QDate>(dialog, [](DatePickerDialog* d) { return d->date(); });
}

QCoro::Task<std::optional<DateRange>> showDateRangePickerDialog(QWidget* context, QDate firstDate,
                                                                QDate lastDate,
                                                                std::optional<DateRange> initial) {
    auto* dialog = new DatePickerDialog(context ? context->window() : nullptr, firstDate, lastDate, true);
    if (initial) {
        dialog->setRange(*initial);
    }
    return runPicker<DateRange>(dialog, [](DatePickerDialog* d) { return *d->range(); });
}
