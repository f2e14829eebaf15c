// Times the order receipt: the PDF of a 10-line order, first in the process (cold) and again
// (warm), and of a 200-line order that takes several pages; then the longest stall of the event
// loop while the share flow makes receipts (fonts, user, worker, file, share service). Without a
// display it runs on the offscreen platform.
//
//   bench_receipt [repeats=20]

#include "core/number_text.h"
#include "models/menu_categorie.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secret_store.h"
#include "platform/pdf_builder.h"
#include "providers/provider_container.h"
#include "providers/user_provider.h"
#include "services/api_client.h"
#include "services/session_store.h"
#include "support/receipt_platform_fakes.h"
#include "views/constants.h"
#include "views/orders/receipt_actions.h"
#include "views/orders/receipt_content.h"
#include "views/orders/receipt_layout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

Order orderOf(int lines) {
    Order order;
    order.id = 57;
    order.orderRef = QStringLiteral("CMD-57");
    order.type = QStringLiteral("personal");
    order.statut = QStringLiteral("delivered");
    order.createdAt = QStringLiteral("2024-05-02T09:15:00Z");
    order.customer =
        Customer{.id = 1, .name = QStringLiteral("Awa Diop"), .phone = QStringLiteral("770000000")};
    QList<OrderItem> items;
    for (int n = 0; n < lines; ++n) {
        OrderItem item;
        item.quantity = QStringLiteral("2");
        item.unitPrice = QStringLiteral("2500");
        item.comment = QStringLiteral("Sans piment, bien cuit");
        item.menu = Menu{.id = n,
                         .name = QStringLiteral("Menu Thiéboudienne %1").arg(n),
                         .menuCategorie = MenuCategorie{.id = 1, .name = QStringLiteral("Plats locaux")}};
        items << item;
    }
    order.orderItems = items;
    order.totalAmount = QString::number(5000 * lines);
    return order;
}

// What generateOrderPDF does once the user and the logo are known.
QByteArray receiptBytes(const Order& order) {
    const auto content = std::get<ReceiptContent>(receipt::receiptContent(
        order, receipt::restaurantOf(std::nullopt), receipt::logoImage(QByteArray())));
    const QList<ReceiptPage> pages = receipt::layoutReceipt(content, ReceiptFormat::A4);
    QList<QSizeF> sizes;
    for (const ReceiptPage& page : pages) sizes << page.size;
    return PdfBuilder::current().build(
        sizes, [&pages](QPainter& painter, int index) { receipt::paintReceiptPage(painter, pages[index]); },
        QString());
}

double millisecondsOf(const Order& order, QByteArray* bytes = nullptr) {
    QElapsedTimer timer;
    timer.start();
    QByteArray made = receiptBytes(order);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (bytes) *bytes = std::move(made);
    return ms;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    constants::loadFonts();

    const Order ten = orderOf(10);
    const Order twoHundred = orderOf(200);
    const double cold = millisecondsOf(ten);
    std::vector<double> warm;
    for (int i = 0; i < repeats; ++i) warm.push_back(millisecondsOf(ten));
    QByteArray large;
    std::vector<double> many;
    for (int i = 0; i < std::max(3, repeats / 4); ++i) many.push_back(millisecondsOf(twoHundred, &large));
    const int pages =
        large.count("/Type /Page\n") + large.count("/Type /Page\r") + large.count("/Type /Page ");
    std::printf("receipt PDF, 10 lines: cold %.1f ms, warm median %.1f ms (%d runs)\n", cold, median(warm),
                repeats);
    std::printf("receipt PDF, 200 lines: median %.1f ms, %lld bytes, about %d pages\n", median(many),
                static_cast<long long>(large.size()), pages);

    // The share flow with a backend that refuses connections: no user, so the fallback texts and
    // the asset logo, which is the most drawing the flow can do without a network.
    auto session = std::make_unique<SessionStore>(std::make_unique<MemoryPreferences>(),
                                                  std::make_unique<MemorySecretStore>());
    std::unique_ptr<ApiClient> client =
        ApiClient::create(QStringLiteral("http://127.0.0.1:9"), std::move(session));
    ApiClient::setCurrent(client.get());
    int stallRuns = 0;
    {
        const ProviderScope providers;
        FakeTempDirectory temp;
        FakeShareService share;
        QWidget window;
        QElapsedTimer sinceTick;
        double longest = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        // Let the user holder settle first: its own requests are not the receipt's.
        (void)userProvider();
        QElapsedTimer settle;
        settle.start();
        while (userProvider().state().isLoading() && settle.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        for (const Order* order : {&ten, &twoHundred}) {
            for (int i = 0; i < 5; ++i) {
                const qsizetype before = share.shares.size();
                sinceTick.start();
                ticker.start();
                longest = 0;
                receipt::shareTransaction(*order, &window);
                QElapsedTimer guard;
                guard.start();
                while (share.shares.size() == before && guard.elapsed() < 20000)
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
                ticker.stop();
                ++stallRuns;
                std::printf("share flow, %lld lines: longest event loop stall %.1f ms\n",
                            static_cast<long long>(order->orderItems->size()), longest);
            }
        }
    }
    ApiClient::setCurrent(nullptr);
    return stallRuns > 0 ? 0 : 1;
}
