#pragma once

#include "models/product_categorie.h"
#include "views/stock/sent_stock.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class BusyButton;
class DraftKeeper;
class FormField;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class UnsettledPanel;
class UnsettledSave;

// Creates one product (kept in stock) or service of the restaurant; the category is picked on the
// category screen. After a success the form empties for the next entry and the product list reloads.
class AjoutProduitServiceScreen : public QWidget {
    Q_OBJECT
public:
    explicit AjoutProduitServiceScreen(QWidget* parent = nullptr);
    ~AjoutProduitServiceScreen() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _choose(const QString& choice);
    [[nodiscard]] bool _validate();
    void _setSaving(bool saving);
    void _reset();
    QCoro::Task<> _selectCategory();
    // `resend`: the panel's "Renvoyer", the form frozen as it was sent.
    QCoro::Task<> addProductInDataBase(bool resend = false);
    // After a lost answer: a resend the backend replays, or a look in the products.
    QCoro::Task<> _settleLost(bool reload);
    void _confirmed();
    [[nodiscard]] bool _isEmpty() const;
    [[nodiscard]] std::optional<QByteArray> _draftJson() const;
    QCoro::Task<> _offerDraft();

    QString _choice = QStringLiteral("Produit");
    QString _typeCode = QStringLiteral("product");
    qint64 _categoryId = 0;
    bool _isSaving = false;
    bool _focusGiven = false;
    bool _offered = false;
    DraftKeeper* _draft = nullptr;
    UnsettledSave* _unsettled = nullptr;
    SentProduct _sent;

    QComboBox* _kind = nullptr;
    QLabel* _nameLabel = nullptr;
    FormField* _name = nullptr;
    QPlainTextEdit* _description = nullptr;
    FormField* _price = nullptr;
    QWidget* _stockBox = nullptr;
    FormField* _stock = nullptr;
    FormField* _category = nullptr;
    UnsettledPanel* _unsettledPanel = nullptr;
    BusyButton* _saveButton = nullptr;
};
