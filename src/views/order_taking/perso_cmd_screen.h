#pragma once

#include "models/addresse.h"
#include "views/order_taking/order_form.h"

#include <optional>

class FormField;
class QLineEdit;
class QListWidget;

// The order of one customer to be delivered: name, phone and delivery place (with the known
// addresses as suggestions), then one line per menu. After a save the form is emptied for the next
// customer, once the order list and the address list have both been reloaded.
class PersoCmdScreen : public OrderForm {
    Q_OBJECT

public:
    explicit PersoCmdScreen(QWidget* parent = nullptr);
    ~PersoCmdScreen() override;

    // 0 when no known address is picked for the text in the field.
    [[nodiscard]] qint64 selectedAddressId() const;
    [[nodiscard]] QListWidget* suggestions() const { return _suggestions; }
    // Picks the suggestion in that row, as a click does.
    void pickSuggestion(int row);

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
    void freezeSent(bool frozen) override;

private:
    void _redrawAddresses();
    void _placeEdited(const QString& text);
    void _showSuggestions();
    // Under the field, as wide as it: wherever a resize or a scroll has put it.
    void _placeSuggestions();
    void _hideSuggestions();
    // The delivery place as the order gets it: empty while there is no field to type it in.
    [[nodiscard]] QString _placeText() const;

    QList<Addresse> _addresses;
    QList<Addresse> _offered;
    // The address picked among the suggestions, while the field still shows its text.
    std::optional<Addresse> _picked;
    bool _focusGiven = false;

    FormField* _name = nullptr;
    FormField* _phone = nullptr;
    QStackedWidget* _placePages = nullptr;
    QLabel* _placeError = nullptr;
    QWidget* _placeBox = nullptr;
    QLineEdit* _place = nullptr;
    QListWidget* _suggestions = nullptr;
};
