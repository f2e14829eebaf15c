/*
 * Builds the products screen: a top bar with back, export and add actions over a stacked area that
 * shows a loading page, an error text, an empty text or the grid of product cards. The grid's
 * model keeps a pointer into the product provider's list, with no copy of its own. _redraw
 * re-reads the provider state on every change notice and once at construction, and from that state
 * it picks the page, resets the model and enables or disables export. The export and add actions
 * act on the provider and the navigator only when clicked.
 */
#include "views/stock/products_screen.h"

#include "platform/clock.h"
#include "providers/product_provider.h"
#include "views/components/bar_buttons.h"
#include "views/components/csv_export.h"
#include "views/components/list_pages.h"
#include "views/components/screen_frame.h"
#include "views/constants.h"
#include "views/navigator.h"
#include "views/stock/ajout_produit_service_screen.h"
#include "views/stock/product_grid.h"
#include "views/stock/stock_texts.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

ProductsScreen::ProductsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ProductsScreen"));
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    QWidget* bar = screen_frame::addTopBar(this, layout,
                                           {.title = QStringLiteral("Produits"),
                                            .titleColor = constants::kBlack,
                                            .align = screen_frame::TitleAlign::Centre,
                                            .back = true});
    _exportButton = barTextButton("exportButton", QStringLiteral("file_download"), QStringLiteral("Exporter"),
                                  QStringLiteral("Exporter le stock (CSV)"));
    // The state is read when the button is clicked, so the file holds the list current at that
    // moment. The file name is "stock_" followed by today's date on Clock::current() as
    // year-month-day, then ".csv".
    connect(_exportButton, &QToolButton::clicked, this, [this] {
        const auto& state = productProvider().state();
        // Nothing is exported while there is no data; _redraw also keeps the button disabled then.
        if (!state.hasData()) return;
        exportCsvFile(this,
                      QStringLiteral("stock_") +
                          Clock::current().today().toString(QStringLiteral("yyyy-MM-dd")) +
                          QStringLiteral(".csv"),
                      stock_texts::stockCsv(state.data()));
    });
    screen_frame::addTopBarAction(bar, _exportButton);
    auto* add = barTextButton("addProductButton", QStringLiteral("add"), QStringLiteral("Produit"),
                              QStringLiteral("Ajouter un produit ou un service"));
    connect(add, &QToolButton::clicked, this, [this] {
        // Without a navigator above this widget the click does nothing.
        if (auto* navigator = Navigator::of(this)) navigator->push(new AjoutProduitServiceScreen);
    });
    screen_frame::addTopBarAction(bar, add);

    _pages = new QStackedWidget;
    _loadingPage = loadingPage("gridLoading");
    _errorPage = centredText("gridError");
    _emptyPage = centredText("gridEmpty", QStringLiteral("Aucun produit trouvé"));
    // Cells at most 250 wide with width / height 4:3, so a full-width cell is 187.5 high before
    // rounding.
    _grid = new ProductGridView(250, 4.0 / 3.0);
    _grid->setObjectName(QStringLiteral("productGrid"));
    _grid->setAccessibleName(QStringLiteral("Produits"));
    _grid->setSelectionMode(QAbstractItemView::NoSelection);
    // The model is parented to the screen and the delegate to the grid, so both go away with the
    // widgets that use them.
    _model = new ProductGridModel(this);
    _grid->setModel(_model);
    _grid->setItemDelegate(new ProductGridDelegate(ProductGridDelegate::Style::Card, _grid));
    // Pages are shown with setCurrentWidget, so the order they are added in does not matter; the
    // casts give the initializer list one element type.
    for (QWidget* page : {_loadingPage, static_cast<QWidget*>(_errorPage), static_cast<QWidget*>(_emptyPage),
                          static_cast<QWidget*>(_grid)})
        _pages->addWidget(page);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(constants::kPagePadding - 5, 8, constants::kPagePadding - 5, 0);
    body->addWidget(_pages, 1);
    layout->addLayout(body, 1);

    setFocusProxy(_grid);
    // Every provider change redraws, which also moves the model's pointer to the list the provider
    // now holds.
    connect(&productProvider(), &Notifier::changed, this, &ProductsScreen::_redraw);
    _redraw();
}

void ProductsScreen::_redraw() {
    const auto& state = productProvider().state();
    if (!state.hasData()) {
        // The model is emptied first, so the grid keeps no pointer into a list the provider no
        // longer has data for.
        _model->clear();
        // The error text is set only when there is an error; without one the loading page shows.
        if (state.hasError()) _errorPage->setText(errorText(state.error()));
        _pages->setCurrentWidget(state.hasError() ? static_cast<QWidget*>(_errorPage) : _loadingPage);
        _exportButton->setEnabled(false);
        return;
    }
    QList<qsizetype> rows;
    // Every product, in the provider's order: this screen has no search, so the rows are simply 0,
    // 1, 2, and so on.
    for (qsizetype i = 0; i < state.data().size(); ++i) rows.append(i);
    _model->reset(&state.data(), std::move(rows));
    // An empty list shows "Aucun produit trouvé" and disables export, since the file would have no
    // products.
    _pages->setCurrentWidget(state.data().isEmpty() ? static_cast<QWidget*>(_emptyPage) : _grid);
    _exportButton->setEnabled(!state.data().isEmpty());
}
