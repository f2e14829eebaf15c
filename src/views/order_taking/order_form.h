#pragma once

#include "core/submission.h"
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

#include <chrono>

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
// draft that keeps the typed work until the backend confirms it or the user abandons it, and what
// follows a lost answer: a resend under the same submission id when the backend honours them, else
// a look in the order list.
class OrderForm : public QWidget {
    Q_OBJECT

public:
    [[nodiscard]] QList<OrderItem> commandes() const;
    [[nodiscard]] bool isSaving() const { return _saving; }

    // Between the two looks in the order list after a lost answer: a backend may list an order a
    // moment after it answered. Tests shorten it.
    static constexpr std::chrono::milliseconds kSecondLookDelay{4000};
    static void setSecondLookDelay(std::chrono::milliseconds delay);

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
    // Where the draft of a save in flight is settled when the backend answers, even if the form is
    // gone by then. Only a draft still marked with that save's id is touched: a newer one stays.
    struct DraftHandle {
        std::optional<DraftStore> store;
        QString form;
        // The order is recorded: what the draft held beyond it stays.
        void removeSent(const QString& submissionId) const;
        // The backend refused it: the draft is an unsent one again.
        void forgetSent(const QString& submissionId) const;
        [[nodiscard]] QString name() const;
    };

    // What one press sent, kept until the answer or the order list tells what became of it.
    struct SentSave {
        SentOrder order;
        // What went out and under which id: a resend sends exactly this.
        OrderDraft content;
        Submission submission;
        QList<quint64> serials;
        // Where the messages show and which draft goes, also once the form is closed.
        QPointer<QWidget> host;
        DraftHandle draft;
    };
    // Sends the lines present now with the form's fields: the button gives way to a progress
    // indicator until the outcome is known.
    QCoro::Task<> save();
    // order_type::kBus or kPersonal.
    [[nodiscard]] virtual QString orderType() const = 0;
    // The request for `content`, built from it alone, so that a resend is the same request.
    [[nodiscard]] virtual QCoro::Task<ApiResponse<Order>> send(OrderDraft content, QString submissionId) = 0;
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

    // Resendable: the backend honours submission ids, so "Renvoyer" can never make two orders.
    // Candidate: an identical order is listed, but it may be an earlier one; the user tells.
    enum class Unsettled { None, Checking, NotFound, Unknown, Resendable, Candidate };
    void _showUnsettled(Unsettled state, const QString& candidateTime = {});
    [[nodiscard]] OrderDraft _content() const;
    [[nodiscard]] SentSave _beginSave();
    void _sendAgain();
    void _finishSaving();
    void _confirmed(const SentSave& sent);
    void _refused(const SentSave& sent);
    static QCoro::Task<> _send(QPointer<OrderForm> form, SentSave sent);
    static QCoro::Task<> _settle(QPointer<OrderForm> form, SentSave sent, ApiResponse<Order> response);
    static void _recorded(const QPointer<OrderForm>& form, const SentSave& sent,
                          std::optional<qint64> orderId);
    static QCoro::Task<> _lookForSent(QPointer<OrderForm> form, SentSave sent);
    void _restoreSent(const OrderDraft::Sent& sent);
    void _offerWhenSent();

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
    PrimaryButton* _mineButton = nullptr;
    Unsettled _unsettled = Unsettled::None;
    // The save in flight or whose outcome is unknown: the draft records it, a resend sends it again.
    std::optional<SentSave> _sentSave;
    // The id of the last content pressed for, until the backend answers it.
    std::optional<Submission> _submission;
    // The listed order the user is asked about.
    std::optional<qint64> _candidateId;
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
