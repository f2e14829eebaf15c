#pragma once

#include "models/api_response.h"
#include "models/order.h"
#include "models/order_item.h"
#include "platform/draft_store.h"
#include "views/order_taking/order_draft.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class BusyButton;
class DraftKeeper;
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
// keyboard shortcuts, the question before an Esc or the back arrow throws typed work away, and the
// draft that keeps the typed work until the backend confirms it or the user abandons it.
class OrderForm : public QWidget {
    Q_OBJECT

public:
    [[nodiscard]] QList<OrderItem> commandes() const;
    [[nodiscard]] bool isSaving() const { return _saving; }

protected:
    OrderForm(const QString& objectName, const QString& title, const QString& draftName, bool seatsOnCards,
              QWidget* parent);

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

    // The draft: each change of the form is recorded; the subclasses fill and apply their own fields.
    void draftChanged();
    virtual void fillDraft(OrderDraft& draft) const = 0;
    virtual void applyDraft(const OrderDraft& draft) = 0;
    // Where the draft of a save in flight is deleted when the backend confirms it, even if the form
    // is gone by then.
    struct DraftHandle {
        std::optional<DraftStore> store;
        QString form;
        void remove() const;
    };
    [[nodiscard]] DraftHandle draftHandle() const;
    // The backend confirmed the order: the draft goes, unless lines added meanwhile wait for the next.
    void draftSaved();
    // Called first thing by the subclasses' destructors, while their fields are whole.
    void endDraft();

private:
    struct Line {
        quint64 serial;
        OrderItem item;
    };

    void _redrawMenus();
    void _redrawCart();
    void _removeCommande(int position);
    QCoro::Task<> _requestClose();
    QCoro::Task<> _offerDraft();
    void _restoreDraft(const OrderDraft& draft);
    [[nodiscard]] std::optional<QByteArray> _snapshot() const;
    void _checkRestoredLines();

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
    DraftKeeper* _draft = nullptr;
    bool _offered = false;
    // Lines brought back from a draft, checked against the menus once they are known.
    bool _restoredLinesToCheck = false;
};
