#pragma once

#include "models/api_response.h"
#include "models/order.h"
#include "models/order_item.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class BusyButton;
class FormField;
class MenuChipGroup;
class PrimaryButton;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// What the two order forms share: the top bar with its refresh, the menu chips, the cart of lines
// with their cards, the global notes, "Ajouter" and "Enregistrer" (one press, one order), the
// keyboard shortcuts, and the question before an Esc or the back arrow throws typed work away.
class OrderForm : public QWidget {
    Q_OBJECT

public:
    [[nodiscard]] QList<OrderItem> commandes() const;
    [[nodiscard]] bool isSaving() const { return _saving; }

protected:
    OrderForm(const QString& objectName, const QString& title, bool seatsOnCards, QWidget* parent);

    [[nodiscard]] QVBoxLayout* column() const { return _column; }
    // "Ajouter une commande" and the menus (progress, error text or chips).
    void addMenuSection();
    // The comment field of the next line and "Ajouter".
    void addLineButtons();
    [[nodiscard]] MenuChipGroup* chips() const { return _chips; }
    [[nodiscard]] FormField* comment() const { return _comment; }
    // "Commandes en cours" with the cards; the total at its right when `withTotal`.
    void addCartSection(bool withTotal);
    // The notes field and "Enregistrer".
    void addClosingSection();
    [[nodiscard]] QPlainTextEdit* notes() const { return _notes; }

    void appendLine(OrderItem line);
    // Serials of the lines present now; a save sends these and, on success, removes only these.
    [[nodiscard]] QList<quint64> lineSerials() const;
    void removeLines(const QList<quint64>& serials);

    // The shared parts of a save: the button gives way to a progress indicator until finishSaving().
    void beginSaving();
    void finishSaving();
    static void showSuccess(const QPointer<QWidget>& host, const ApiResponse<Order>& response);
    static void showFailure(const QPointer<QWidget>& host, const QString& error);
    void showRefusal();
    void showAdded();

    // What typed work there is, for the question on closing.
    [[nodiscard]] virtual bool hasWork() const;
    // The refresh button and F5: the lists the form shows load again.
    virtual void reloadLists() = 0;
    virtual void onAddPressed() = 0;
    virtual void onSavePressed() = 0;

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Line {
        quint64 serial;
        OrderItem item;
    };

    void _redrawMenus();
    void _redrawCart();
    void _removeCommande(int position);
    QCoro::Task<> _requestClose();

    QVBoxLayout* _column = nullptr;
    QScrollArea* _scroll = nullptr;
    QStackedWidget* _menuPages = nullptr;
    QLabel* _menuError = nullptr;
    MenuChipGroup* _chips = nullptr;
    FormField* _comment = nullptr;
    PrimaryButton* _addButton = nullptr;
    QVBoxLayout* _cards = nullptr;
    QLabel* _total = nullptr;
    QPlainTextEdit* _notes = nullptr;
    BusyButton* _saveButton = nullptr;
    bool _seatsOnCards;
    bool _saving = false;
    bool _asking = false;
    bool _backHandled = false;
    QList<Line> _lines;
    quint64 _nextSerial = 1;
};
