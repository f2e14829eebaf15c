#pragma once

#include "models/api_response.h"
#include "models/order.h"
#include "models/order_item.h"
#include "platform/draft_store.h"
#include "views/order_taking/order_draft.h"
#include "views/order_taking/sent_order.h"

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
// keyboard shortcuts, the question before an Esc or the back arrow throws typed work away, the
// draft that keeps the typed work until the backend confirms it or the user abandons it, and the
// look in the order list when the answer to a save was lost.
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

    // What one press sent, kept until the answer or the order list tells what became of it.
    struct SentSave {
        SentOrder order;
        QList<quint64> serials;
        QString notes;
        // Where the messages show and which draft goes, also once the form is closed.
        QPointer<QWidget> host;
        DraftHandle draft;
    };
    // A save of the lines present now, `order` telling the rest of what goes out: the button gives
    // way to a progress indicator until the outcome is known.
    [[nodiscard]] SentSave beginSave(SentOrder order);
    // The answer to a save. `unconfirmed`: the answer was lost after sending, so the order list is
    // reloaded to tell whether the order is there; nothing is ever sent again without a press.
    static QCoro::Task<> settleSave(QPointer<OrderForm> form, SentSave sent, ApiResponse<Order> response,
                                    bool unconfirmed);
    // The order is recorded: what the form clears beyond the lines sent.
    virtual void clearSaved(const SentSave& sent) = 0;
    // Fields that hold what is being sent while its outcome is unknown.
    virtual void freezeSent(bool /*frozen*/) {}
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

    enum class Unsettled { None, Checking, NotFound, Unknown };
    void _showUnsettled(Unsettled state);
    void _finishSaving();
    void _confirmed(const SentSave& sent);
    static void _recorded(const QPointer<OrderForm>& form, const SentSave& sent);
    static QCoro::Task<> _lookForSent(QPointer<OrderForm> form, SentSave sent);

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
    QWidget* _unsettledPanel = nullptr;
    QLabel* _unsettledText = nullptr;
    PrimaryButton* _retryButton = nullptr;
    Unsettled _unsettled = Unsettled::None;
    // The save whose outcome is unknown, for another look in the list.
    std::optional<SentSave> _unsettledSave;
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
