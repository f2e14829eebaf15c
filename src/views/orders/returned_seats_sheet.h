#pragma once

#include "models/order.h"

#include <QStringList>
#include <QWidget>

class BusyButton;
class FormField;

// The content of the returned-seats sheet of a bus order: its lines, the field for the seats that
// came back, and "Enregistrer" (a progress indicator while a status change of that order is out).
class ReturnedSeatsSheet : public QWidget {
    Q_OBJECT
public:
    ReturnedSeatsSheet(const Order& order, const QString& seatsText, QWidget* parent = nullptr);

    [[nodiscard]] qint64 orderId() const { return _orderId; }
    [[nodiscard]] QString seatsText() const;
    void setBusy(bool busy);

    // The pieces between commas, trimmed, the empty ones dropped, in order.
    [[nodiscard]] static QStringList returnedSeats(const QString& text);

signals:
    void seatsTextChanged(const QString& text);
    // "Enregistrer" pressed and the field passed its check.
    void saveRequested();

private:
    void _save();

    qint64 _orderId;
    FormField* _seats = nullptr;
    BusyButton* _saveButton = nullptr;
};
