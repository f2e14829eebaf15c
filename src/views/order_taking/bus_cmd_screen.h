#pragma once

#include "models/bus_route.h"
#include "views/order_taking/order_form.h"

#include <optional>

class FormField;
class QComboBox;
class QLineEdit;

// The group order of the passengers of one bus: vehicle, collector, destination, then one line per
// menu with the seats it serves. It stays open after a save, with the vehicle and the collector kept
// for the next order of the same bus.
class BusCmdScreen : public OrderForm {
    Q_OBJECT

public:
    explicit BusCmdScreen(QWidget* parent = nullptr);
    ~BusCmdScreen() override;

    [[nodiscard]] qint64 selectedVehiculeId() const { return _selectedVehiculeId; }
    [[nodiscard]] const std::optional<BusRoute>& selectedRoute() const { return _selectedRoute; }
    [[nodiscard]] QStringList seats() const { return _seats; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    [[nodiscard]] bool hasWork() const override;
    void reloadLists() override;
    void onAddPressed() override;
    void onSavePressed() override;
    void fillDraft(OrderDraft& draft) const override;
    void applyDraft(const OrderDraft& draft) override;
    void clearSaved(const SentSave& sent) override;
    [[nodiscard]] QString orderType() const override;
    [[nodiscard]] QCoro::Task<ApiResponse<Order>> send(OrderDraft content, QString submissionId) override;

private:
    void _buildDestination();
    void _redrawDestination();
    QCoro::Task<> _selectVehicule();

    qint64 _selectedVehiculeId = 0;
    std::optional<BusRoute> _selectedRoute;
    QList<BusRoute> _destinations;
    QStringList _seats;
    bool _picking = false;
    bool _focusGiven = false;

    QLineEdit* _vehicule = nullptr;
    FormField* _collector = nullptr;
    QStackedWidget* _destinationPages = nullptr;
    QLabel* _destinationError = nullptr;
    QComboBox* _destination = nullptr;
    FormField* _seatsField = nullptr;
};
