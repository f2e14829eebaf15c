// An order's receipt from its details screen, against the reference backend: the restaurant and its
// logo as the backend serves them, the shared file, and both print formats.
#include "../devserver/devserver_process.h"
#include "models/order_status.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secret_store.h"
#include "providers/order_provider.h"
#include "providers/provider_container.h"
#include "services/api_client.h"
#include "services/auth_service.h"
#include "services/base_service.h"
#include "services/session_store.h"
#include "support/pdf_tools.h"
#include "support/receipt_platform_fakes.h"
#include "support/screenshot.h"
#include "support/wait_for.h"
#include "test_registry.h"
#include "views/navigator.h"
#include "views/orders/commande_bus_detail_screen.h"
#include "views/orders/receipt_content.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QtTest>

namespace tst_receipt_flow {

namespace {

// Timeout in milliseconds for every step that waits on the backend: the sign-in, the logo fetch,
// the order list, the share and the print.
constexpr int kSlow = 15000;

// Writes a produced PDF under the given name into the folder named by MESTIVA_SCREENSHOT_DIR,
// creating that folder first. When the variable is unset or empty nothing is written, and a file
// that will not open is skipped without a word, so keeping a copy never fails the test.
void keep(const QString& name, const QByteArray& pdf) {
    const QString dir = qEnvironmentVariable("MESTIVA_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QFile file(QDir(dir).filePath(name));
    if (file.open(QIODevice::WriteOnly)) file.write(pdf);
}

}  // namespace

class TestReceiptFlow : public QObject {
    Q_OBJECT

private slots:
    // Without poppler's tools the whole case is skipped, because every check on the receipts reads
    // them through pdftotext and pdfinfo.
    void initTestCase() {
        if (!testing::hasPoppler()) QSKIP("pdftotext and pdfinfo (poppler-utils) are needed");
        QVERIFY(m_dir.isValid());
        // The backend gets a fresh SQLite file inside the temporary directory and the demo seed,
        // so each run starts from the same admin, restaurant and orders.
        QVERIFY(m_server.start(m_dir.filePath(QStringLiteral("receipt.sqlite")),
                               {QStringLiteral("--seed"), QStringLiteral("demo")}));
        m_client = ApiClient::create(m_server.baseUrl(),
                                     std::make_unique<SessionStore>(std::make_unique<MemoryPreferences>(),
                                                                    std::make_unique<MemorySecretStore>()));
        QVERIFY(m_client);
        // The client is made current, and the services and providers used below reach the backend
        // through it.
        ApiClient::setCurrent(m_client.get());
    }
    void cleanupTestCase() {
        // The current client is cleared before the client is destroyed, so nothing is left
        // pointing at it; the backend is stopped last.
        ApiClient::setCurrent(nullptr);
        m_client.reset();
        m_server.stop();
    }

    void busOrderReceiptFromItsDetails() {
        // Signs in as the demo admin. The answer must carry a token, user data and a restaurant;
        // if it does not, its error text, or an empty one, is printed.
        const auto answer =
            waitFor(auth_service::login(QStringLiteral("admin"), QStringLiteral("demo1234")), kSlow);
        QVERIFY2(answer.token && answer.data && answer.data->restaurant,
                 qPrintable(answer.error.value_or(QString())));
        // Token and restaurant id are set before any provider is created below; an absent
        // restaurant id becomes 0.
        waitFor(base_service::setToken(*answer.token));
        waitFor(base_service::setRestaurantId(answer.data->restaurant->id.value_or(0)));
        const Restaurant restaurant = *answer.data->restaurant;
        QVERIFY(restaurant.logo && restaurant.name);

        // The logo path answers the fetch as the receipt makes it: no header, the image's bytes.
        const std::optional<HttpAnswer> logo =
            waitFor(m_client->send(HttpRequest{"GET", *restaurant.logo, {}, std::nullopt}), kSlow).answer;
        QVERIFY(logo);
        QCOMPARE(logo->status, 200);
        const QImage served = QImage::fromData(logo->body);
        QVERIFY(!served.isNull());

        // The fakes record the temporary folder, the shares and the print jobs that the details
        // screen hands over, and the test reads those records.
        const ProviderScope providers;
        FakeTempDirectory temp;
        FakeShareService share;
        FakePrintService print;
        QTRY_VERIFY_WITH_TIMEOUT(orderProvider().state().hasData(), kSlow);
        std::optional<Order> bus;
        // Each match overwrites the one before, so the last bus order in the list that is not
        // cancelled and has an id is the one used.
        for (const Order& each : orderProvider().state().data())
            if (each.type == order_type::kBus && each.statut != order_status::kCancelled && each.id)
                bus = each;
        QVERIFY(bus);

        QWidget window;
        window.resize(constants::kWindowWidth, constants::kWindowHeight);
        auto* navigator = new Navigator(&window);
        auto* details = new CommandeBusDetailScreen(*bus->id);
        navigator->replaceAll(details);
        window.show();
        // The share button is looked up again for the click; clicking only after it is visible
        // keeps the click from reaching a hidden widget.
        QTRY_VERIFY(details->findChild<QPushButton*>(QStringLiteral("shareButton"))->isVisible());
        QTest::mouseClick(details->findChild<QPushButton*>(QStringLiteral("shareButton")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(share.shares.size(), 1, kSlow);
        // The shared file must be the only path, named after the order id in the fake temporary
        // folder; for id 42 that is order_42.pdf. value(0) yields an empty array when no contents
        // were recorded.
        const QString path = QDir(temp.path()).filePath(QStringLiteral("order_%1.pdf").arg(*bus->id));
        QCOMPARE(share.shares[0].paths, QStringList{path});
        const QByteArray pdf = share.shares[0].contents.value(0);
        keep(QStringLiteral("recu-a4.pdf"), pdf);

        // The text must hold both lines that receipt::nameLines makes from the restaurant name,
        // the order heading, the order kind and the total in FCFA. A miss prints the string that
        // was sought, then the whole extracted text.
        const QString text = testing::pdfText(pdf);
        const auto [first, second] = receipt::nameLines(*restaurant.name);
        for (const QString& each :
             {first, second, QStringLiteral("Commande #") + bus->orderRef.value_or(QString()),
              QStringLiteral("Commande bus"), QStringLiteral("Total: ") + bus->totalAmount + " FCFA"})
            QVERIFY2(text.contains(each), qPrintable(each + u'\n' + text));
        // The receipt must embed exactly one image, at the served logo's pixel size, written as
        // "widthxheight", for instance "120x80".
        QCOMPARE(testing::pdfImageSizes(pdf),
                 QStringList{QStringLiteral("%1x%2").arg(served.width()).arg(served.height())});

        QTest::mouseClick(details->findChild<QPushButton*>(QStringLiteral("printButton")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(print.documents.size(), 1, kSlow);
        // Format 1 of the printed document is taken as the ticket; value(1) yields a default
        // format when fewer than two were offered. The ticket is painted through QtPdfBuilder with
        // an empty title, then must fit on one page and show "Total Payé".
        const PrintFormat& ticket = print.documents[0].formats.value(1);
        const QByteArray ticketPdf = QtPdfBuilder().build(ticket.pageSizes, ticket.paint, QString());
        keep(QStringLiteral("recu-ticket.pdf"), ticketPdf);
        QCOMPARE(testing::pdfPages(ticketPdf), 1);
        QVERIFY(testing::pdfText(ticketPdf).contains(QStringLiteral("Total Payé")));
    }

private:
    // Holds the backend's SQLite file for the whole case.
    QTemporaryDir m_dir;
    DevServerProcess m_server;
    // Owned here and also registered as the current client until cleanupTestCase.
    std::unique_ptr<ApiClient> m_client;
};

MESTIVA_TEST_MAIN(TestReceiptFlow)
}  // namespace tst_receipt_flow
#include "tst_receipt_flow.moc"
