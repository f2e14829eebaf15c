/*
 * Checks the pure mapping from an order status string to what screens display: the label text and
 * its color, and the receipt heading's title and color. Each slot reads its rows through QFETCH.
 * Colors are compared after masking with 0xFFFFFF, so only the RGB part counts.
 */
#include "test_registry.h"
#include "views/components/order_status_style.h"
#include "views/constants.h"

#include <QTest>

// What the order list, the order details and the receipt show for a status value.
class TestOrderStatusStyle : public QObject {
    Q_OBJECT

private slots:
    // Known statuses map to French labels. Any other value comes back unchanged and red, including
    // one that differs only in case, such as "Waiting".
    void statusLabels_data() {
        QTest::addColumn<QString>("statut");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("rgb");
        QTest::newRow("waiting") << "waiting"
                                 << "En attente" << 0x607D8B;
        QTest::newRow("in_preparation") << "in_preparation"
                                        << "En préparation" << 0xF44336;
        QTest::newRow("delivered") << "delivered"
                                   << "Livré" << 0x4CAF50;
        QTest::newRow("cancelled") << "cancelled"
                                   << "Annulé" << 0xF44336;
        QTest::newRow("case matters") << "Waiting"
                                      << "Waiting" << 0xF44336;
        QTest::newRow("other value") << "refunded"
                                     << "refunded" << 0xF44336;
        // A status that already equals a label passes through. It gets green because the color is
        // looked up from the label text, not from the status.
        QTest::newRow("a label as value") << "Livré"
                                          << "Livré" << 0x4CAF50;
    }
    void statusLabels() {
        QFETCH(QString, statut);
        QFETCH(QString, label);
        QFETCH(int, rgb);
        QCOMPARE(order_status_style::label(statut), label);
        // labelColor is given the expected label, not the status. Masking alpha makes, for
        // example, 0xFF4CAF50 equal 0x4CAF50.
        QCOMPARE(order_status_style::labelColor(label).rgb() & 0xFFFFFF, QRgb(rgb));
    }

    // An absent status gives an empty label, and an empty label takes kRed, the same as an unknown
    // value.
    void noStatusHasEmptyRedLabel() {
        QCOMPARE(order_status_style::label(std::nullopt), QString());
        QCOMPARE(order_status_style::labelColor(QString()), constants::kRed);
    }

    // Headings are matched on the underscored forms such as "waiting_". The plain names fall back
    // to the generic "Détails du commande" title in orange 0xFF9800.
    void receiptHeadings_data() {
        QTest::addColumn<QString>("statut");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("rgb");
        QTest::newRow("waiting_") << "waiting_"
                                  << "En attente" << 0x9E9E9E;
        QTest::newRow("in_preparation_") << "in_preparation_"
                                         << "En préparation" << 0xFF9800;
        QTest::newRow("delivered_") << "delivered_"
                                    << "Livrée" << 0x4CAF50;
        QTest::newRow("waiting") << "waiting"
                                 << "Détails du commande" << 0xFF9800;
        QTest::newRow("delivered") << "delivered"
                                   << "Détails du commande" << 0xFF9800;
    }
    void receiptHeadings() {
        QFETCH(QString, statut);
        QFETCH(QString, title);
        QFETCH(int, rgb);
        const auto heading = order_status_style::receiptHeading(statut);
        QCOMPARE(heading.title, title);
        QCOMPARE(heading.color.rgb() & 0xFFFFFF, QRgb(rgb));
    }
};

MESTIVA_TEST_APPLESS_MAIN(TestOrderStatusStyle)
#include "tst_order_status_style.moc"
