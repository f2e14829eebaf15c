#pragma once

#include <QWidget>

class ProductGridModel;
class ProductGridView;
class QLabel;
class QStackedWidget;
class QToolButton;

// The restaurant's products and services as a grid of cards (name, category, stock), the way to
// create one, and "Exporter" for the stock as a spreadsheet file.
class ProductsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProductsScreen(QWidget* parent = nullptr);

private:
    void _redraw();

    QToolButton* _exportButton = nullptr;
    QStackedWidget* _pages = nullptr;
    QWidget* _loadingPage = nullptr;
    QLabel* _errorPage = nullptr;
    QLabel* _emptyPage = nullptr;
    ProductGridView* _grid = nullptr;
    ProductGridModel* _model = nullptr;
};
