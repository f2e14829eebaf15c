/*
 * Tests receipt generation and the share and print flows. Helper builders make bus and personal
 * orders with known lines and totals. pdfOf waits for the receipt PDF, and simpleText reads it
 * back through the poppler tools with blanks collapsed. Session, from the receipt fixture,
 * supplies the signed-in user, the logo route, the share and print sinks and a temp directory.
 * Tests check the header and logo fallback, each order block, amounts and dates, page flow, fonts,
 * the shared file, the two print formats and failure paths. DetailsWindow feeds scripted orders to
 * the order provider so the detail screen's buttons can be pressed and the screen closed
 * mid-receipt.
 */
#include "test_registry.h"

#include "models/company.h"
#include "models/menu_categorie.h"
#include "order_metatypes.h"
#include "platform/pdf_builder.h"
#include "providers/order_provider.h"
#include "providers/scripted_loader.h"
#include "receipt_fixture.h"
#include "support/pdf_tools.h"
#include "support/settle.h"
#include "support/wait_for.h"
#include "views/navigator.h"
#include "views/orders/commande_bus_detail_screen.h"
#include "views/orders/receipt_actions.h"
#include "views/orders/receipt_content.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QtTest>

namespace tst_receipt {

using namespace receipt_fixture;

namespace {

// Filled by collectLogoLines only while logoFailures has it installed. Cleared before each use.
QStringList g_logoLines;

// Keeps only messages with the logo-error prefix and drops all others while installed. Nothing is
// passed on to the previous handler.
void collectLogoLines(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.startsWith(QStringLiteral("Erreur de chargement du logo : "))) g_logoLines << message;
}

// Every line gets menu id 7 and category id 2. Only the texts and amounts vary.
OrderItem line(const QString& quantity, const QString& unitPrice, const QString& menuName,
               const QString& category) {
    OrderItem item;
    item.quantity = quantity;
    item.unitPrice = unitPrice;
    item.menu = Menu{.id = 7, .name = menuName, .menuCategorie = MenuCategorie{.id = 2, .name = category}};
    return item;
}

// createdAt is a fixed UTC stamp with microseconds. Under the zone set in initTestCase, 09:15Z
// prints as 10:15.
Order order(qint64 id, const QString& type, const QString& total, QList<OrderItem> items) {
    Order order;
    order.id = id;
    order.orderRef = QStringLiteral("CMD-%1").arg(id);
    order.type = type;
    order.statut = QStringLiteral("delivered");
    order.totalAmount = total;
    order.createdAt = QStringLiteral("2024-05-02T09:15:00.000000Z");
    order.orderItems = std::move(items);
    return order;
}

// Every trip field is filled, so a bus block built from it holds no "N/A".
Trip fullTrip() {
    Vehicule vehicule{.id = 12,
                      .registrationNo = QStringLiteral("DK-2345-AB"),
                      .type = QStringLiteral("bus"),
                      .model = QStringLiteral("Sprinter")};
    vehicule.company = Company{.id = 3, .name = QStringLiteral("Transports Ndiaye")};
    return Trip{.id = 88,
                .collectorName = QStringLiteral("Moussa Diop"),
                .vehicule = vehicule,
                .route = BusRoute{.id = 4, .name = QStringLiteral("Dakar - Thiès")}};
}

// One line of 2 × 2500 = 5000, matching the total "5000". It also has seats and a comment for the
// bus block.
Order busOrder(qint64 id = 57) {
    OrderItem thieb = line(QStringLiteral("2"), QStringLiteral("2500"), QStringLiteral("Menu Thiéboudienne"),
                           QStringLiteral("Plats locaux"));
    thieb.seatNumbers = QStringLiteral("1, 2");
    thieb.comment = QStringLiteral("Sans piment");
    Order bus = order(id, QStringLiteral("bus"), QStringLiteral("5000"), {thieb});
    bus.trip = fullTrip();
    return bus;
}

// A customer and no trip, so the receipt shows the Client block instead of the bus block.
Order personalOrder() {
    Order personal = order(58, QStringLiteral("personal"), QStringLiteral("2500"),
                           {line(QStringLiteral("1"), QStringLiteral("2500"), QStringLiteral("Yassa poulet"),
                                 QStringLiteral("Plats locaux"))});
    personal.customer =
        Customer{.id = 9, .name = QStringLiteral("Awa Diop"), .phone = QStringLiteral("770000000")};
    return personal;
}

// An empty array when the wait yields no value. A failed generation then shows as missing text
// rather than a crash.
QByteArray pdfOf(const Order& shown) {
    return waitFor(receipt::generateOrderPDF(shown)).value_or(QByteArray());
}

// The text with runs of blanks made one, so that a check does not depend on column positions.
QString simpleText(const QByteArray& pdf, int page = 0) {
    QStringList lines;
    for (const QString& each : testing::pdfText(pdf, page).split(u'\n')) lines << each.simplified();
    return lines.join(u'\n');
}

// Image sizes as pdfImageSizes reports them. kAssetLogo is the image used when no logo is fetched
// or the fetch fails; kServedLogo is the one the backend serves.
const QString kAssetLogo = QStringLiteral("560x600");
const QString kServedLogo = QStringLiteral("24x12");

// A window whose order list holds what the test gives it.
class DetailsWindow {
public:
    // The override must come before the provider is first built. Calling orderProvider() builds it
    // now, so the notifier made from m_script exists when answer(0, ...) hands it the orders.
    explicit DetailsWindow(QList<Order> orders) {
        ProviderContainer::current().overrideWith<OrderNotifier>(
            [this] { return std::make_unique<OrderNotifier>(m_script.loader()); });
        (void)orderProvider();
        m_script.answer(0, ScriptedLoader<Order>::data(std::move(orders)));
        window.resize(800, 700);
        // The navigator is a child of the window and goes with it. The blank root lets a pushed
        // screen be popped back.
        navigator = new Navigator(&window);
        navigator->replaceAll(new QWidget);
        window.show();
    }
    // Once the order list holds the orders, so that the screen shows the order and not the empty one.
    CommandeBusDetailScreen* open(qint64 id) {
        // Waits up to qWaitFor's default 5 seconds and returns nullptr on timeout, which callers
        // QVERIFY.
        if (!QTest::qWaitFor([] { return orderProvider().state().hasData(); })) return nullptr;
        auto* screen = new CommandeBusDetailScreen(id);
        navigator->push(screen);
        return screen;
    }
    // Looks the button up by object name. A missing name gives mouseClick a null widget.
    static void press(QWidget* screen, const char* button) {
        QTest::mouseClick(screen->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }

    ScriptedLoader<Order> m_script;
    QWidget window;
    Navigator* navigator = nullptr;
};

}  // namespace

class TestReceipt : public QObject {
    Q_OBJECT

private slots:
    // tzset makes the C library re-read TZ. Lagos is UTC+1 with no daylight saving, so the
    // expected local time is stable. Without poppler, every test is skipped.
    void initTestCase() {
        // A zone off UTC: a zoned stamp prints on the user's clock.
        qputenv("TZ", "Africa/Lagos");
        tzset();
        if (!testing::hasPoppler()) QSKIP("pdftotext and pdfinfo (poppler-utils) are needed");
    }

    // The first two words go on the first line and the rest on the second. Four words split 2 + 2,
    // and one or two words leave the second line empty.
    void nameLines_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("three words") << "Le Bon Goût"
                                     << "Le Bon"
                                     << "Goût";
        QTest::newRow("four words") << "Chez Tata Awa Dakar"
                                    << "Chez Tata"
                                    << "Awa Dakar";
        QTest::newRow("two words") << "Bon Goût"
                                   << "Bon Goût"
                                   << "";
        QTest::newRow("one word") << "Teranga"
                                  << "Teranga"
                                  << "";
        // Every single blank splits, so a double blank makes an empty word.
        QTest::newRow("double blank") << "Le  Goût"
                                      << "Le "
                                      << "Goût";
    }
    void nameLines() {
        QFETCH(QString, name);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QCOMPARE(receipt::nameLines(name), std::make_pair(first, second));
    }

    // An empty restaurant signs the session out. The header then shows placeholders, requests no
    // logo and embeds the asset logo.
    void header_data() {
        QTest::addColumn<QString>("restaurant");  // empty: no signed-in user
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("logoRequests");
        QTest::addColumn<QString>("image");
        QTest::newRow("three words") << "Le Bon Goût Dakar"
                                     << QStringList{"Le Bon", "Goût Dakar", "Rue 10, Dakar",
                                                    "+221 33 800 00 00"}
                                     << 1 << kServedLogo;
        QTest::newRow("two words") << "Bon Goût" << QStringList{"Bon Goût", "Rue 10, Dakar"} << 1
                                   << kServedLogo;
        // "Nom du\nrestaurant" spans a line break, which simpleText keeps, so the placeholder is
        // printed on two lines.
        QTest::newRow("no user") << ""
                                 << QStringList{"Nom du\nrestaurant", "Adresse non définie",
                                                "Contact non disponible"}
                                 << 0 << kAssetLogo;
    }
    void header() {
        QFETCH(QString, restaurant);
        QFETCH(QStringList, lines);
        QFETCH(int, logoRequests);
        QFETCH(QString, image);
        Session session;
        if (restaurant.isEmpty())
            session.signOut();
        else
            session.signIn(restaurant);

        const QByteArray pdf = pdfOf(busOrder());
        const QString text = simpleText(pdf);
        for (const QString& each : lines) QVERIFY2(text.contains(each), qPrintable(each + u'\n' + text));
        QCOMPARE(session.logoRequests(), logoRequests);
        QCOMPARE(testing::pdfImageSizes(pdf), QStringList{image});
        if (logoRequests > 0) {
            // The logo fetch goes to kLogoPath, and ownHeaderNames lists none.
            const RecordedRequest request = session.backend().server().requests().last();
            QCOMPARE(request.path, kLogoPath);
            QCOMPARE(request.ownHeaderNames(), QList<QByteArray>());
        }
    }

    // Every failure still yields a PDF with the asset logo. Only a dropped connection and a reset
    // mid-body log a console line; HTTP errors and a non-image body stay silent.
    void logoFailures_data() {
        QTest::addColumn<ScriptedAnswer>("answer");
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("consoleLines");
        QTest::newRow("404") << ScriptedAnswer::json(404, "{}") << kAssetLogo << 0;
        QTest::newRow("500") << ScriptedAnswer::json(500, "{}") << kAssetLogo << 0;
        QTest::newRow("dropped connection") << ScriptedAnswer::drop() << kAssetLogo << 1;
        QTest::newRow("reset in body")
            << ScriptedAnswer::resetInBody(200, QByteArray(4000, 'x')) << kAssetLogo << 1;
        QTest::newRow("not an image")
            << ScriptedAnswer{200, "image/png", "<html>", ScriptedAnswer::Mode::Answer} << kAssetLogo << 0;
    }
    void logoFailures() {
        QFETCH(ScriptedAnswer, answer);
        QFETCH(QString, image);
        QFETCH(int, consoleLines);
        Session session;
        session.setLogo(answer);
        g_logoLines.clear();
        // Installed only around the generation and restored right after, so other test output
        // keeps its usual handler.
        const QtMessageHandler previous = qInstallMessageHandler(collectLogoLines);
        const QByteArray pdf = pdfOf(busOrder());
        qInstallMessageHandler(previous);
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(testing::pdfImageSizes(pdf), QStringList{image});
        QCOMPARE(g_logoLines.size(), consoleLines);
    }

    // A bus order shows the trip block and no Client block, and a personal order the reverse. An
    // order with both shows both.
    void orderBlocks_data() {
        QTest::addColumn<Order>("shown");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QStringList busTexts{"Commande bus", "Société : Transports Ndiaye bus - Sprinter - DK-2345-AB",
                                   "Collecteur : Moussa Diop", "Direction : Dakar - Thiès", "Sièges : 1, 2"};
        QTest::newRow("bus") << busOrder() << busTexts + QStringList{"Commentaire : Sans piment"}
                             << QStringList{"Client", "Nom:"};
        QTest::newRow("personal") << personalOrder() << QStringList{"Client", "Nom: Awa Diop Tél: 770000000"}
                                  << QStringList{"Commande personal", "Sièges", "Commentaire"};
        Order both = busOrder();
        both.customer = personalOrder().customer;
        QTest::newRow("bus with a customer")
            << both << busTexts + QStringList{"Nom: Awa Diop"} << QStringList{};
        Order bare = busOrder();
        bare.trip = Trip{.id = 1};
        // Missing vehicle, company, collector and route each print "N/A".
        QTest::newRow("trip without vehicle or route")
            << bare << QStringList{"Société : N/A N/A - N/A - N/A", "Collecteur : N/A", "Direction : N/A"}
            << QStringList{};
        // A line with no menu prints unknown names and 0.0 FCFA. A missing reference prints
        // "#N/A", and the unreadable date "hier" prints "Date: N/A".
        Order noMenu = personalOrder();
        noMenu.orderItems = QList<OrderItem>{OrderItem{.quantity = QStringLiteral("3")}};
        noMenu.orderRef.reset();
        noMenu.createdAt = QStringLiteral("hier");
        QTest::newRow("line without menu, no reference, unreadable date")
            << noMenu
            << QStringList{"Catégorie inconnue", "3x Menu inconnu", "0.0 FCFA", "Commande #N/A", "Date: N/A"}
            << QStringList{};
    }
    void orderBlocks() {
        QFETCH(Order, shown);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        Session session;
        const QString text = simpleText(pdfOf(shown));
        for (const QString& each : present) QVERIFY2(text.contains(each), qPrintable(each + u'\n' + text));
        for (const QString& each : absent) QVERIFY2(!text.contains(each), qPrintable(each + u'\n' + text));
    }

    // The Total line repeats the backend string as written. Total Payé parses it and prints one
    // decimal: "2500" gives 2500.0, "2500.50" gives 2500.5, and "null" gives 0.0.
    void amountsDateAndHeading_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("totalLine");
        QTest::addColumn<QString>("paidLine");
        QTest::newRow("whole") << "2500"
                               << "Total: 2500 FCFA"
                               << "Total Payé : 2500.0 FCFA";
        QTest::newRow("as the backend wrote it") << "2500.50"
                                                 << "Total: 2500.50 FCFA"
                                                 << "Total Payé : 2500.5 FCFA";
        QTest::newRow("null") << "null"
                              << "Total: null FCFA"
                              << "Total Payé : 0.0 FCFA";
    }
    void amountsDateAndHeading() {
        QFETCH(QString, total);
        QFETCH(QString, totalLine);
        QFETCH(QString, paidLine);
        Session session;
        Order shown = busOrder();
        shown.totalAmount = total;
        const QByteArray pdf = pdfOf(shown);
        const QString text = simpleText(pdf);
        // The line amount "5000.0 FCFA" comes from 2 × 2500 whatever the total is set to.
        for (const QString& each :
             {QStringLiteral("Plats locaux"), QStringLiteral("2x Menu Thiéboudienne"),
              QStringLiteral("5000.0 FCFA"), totalLine, paidLine, QStringLiteral("Date: 2 mai 2024 10:15"),
              QStringLiteral("Détails du commande"), QStringLiteral("Commande #CMD-57"),
              QStringLiteral("Menus achetés:")})
            QVERIFY2(text.contains(each), qPrintable(each + u'\n' + text));
        QCOMPARE(testing::pdfPages(pdf), 1);
        // 595 × 842 points is an A4 page.
        QCOMPARE(testing::pdfPageSize(pdf).toSize(), QSize(595, 842));
        // The font travels with the document, so accents print on any machine.
        const QString fonts = testing::poppler(QStringLiteral("pdffonts"), pdf);
        // mid(2) skips pdffonts' heading line and its dashed rule. The pattern then requires each
        // font to be a Roboto face with "yes" in the embedded column.
        const QStringList fontLines = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY2(!fontLines.isEmpty(), qPrintable(fonts));
        static const QRegularExpression embedded(
            QStringLiteral("^Roboto-\\S+ .* yes +(yes|no) +(yes|no) +\\d+ +\\d+$"));
        for (const QString& each : fontLines) QVERIFY2(embedded.match(each).hasMatch(), qPrintable(fonts));
    }

    // Each row breaks one input. Sharing must then write nothing, share nothing and show the
    // failure message.
    void failuresHandNothingOn_data() {
        QTest::addColumn<Order>("shown");
        QTest::addColumn<QString>("cause");
        Order nan = busOrder();
        nan.totalAmount = QStringLiteral("NaN");
        QTest::newRow("NaN total") << nan << "";
        Order noId = busOrder();
        noId.id.reset();
        QTest::newRow("no id") << noId << "";
        QTest::newRow("user holder in error") << busOrder() << "user";
        // The preview draws the pages itself, so only sharing needs the PDF builder.
        QTest::newRow("PDF builder fails") << busOrder() << "builder";
    }
    void failuresHandNothingOn() {
        QFETCH(Order, shown);
        QFETCH(QString, cause);
        Session session;
        // A stored user that cannot be read: the holder settles on an error.
        if (cause == QLatin1String("user")) session.backend().setUser(QStringLiteral("{not json"));
        // Built only for the builder row and kept alive until the slot ends.
        std::optional<FailingPdfBuilder> builder;
        if (cause == QLatin1String("builder")) builder.emplace();
        QWidget window;
        window.show();
        waitFor(receipt::shareTransaction(shown, &window));
        QCOMPARE(session.share().shares.size(), 0);
        QCOMPARE(QDir(session.temp().path()).entryList(QDir::Files), QStringList());
        auto* bar = window.findChild<QLabel*>(QStringLiteral("snackBarText"));
        QVERIFY(bar);
        QCOMPARE(bar->text(), QStringLiteral("Impossible de générer le reçu."));
        waitFor(receipt::printTransaction(shown, &window));
        // Printing still hands over one document when only the builder fails, since the preview
        // paints the pages itself. Every other cause prints nothing.
        QCOMPARE(session.print().documents.size(), builder ? 1 : 0);
    }

    // 70 lines with comments force at least two pages. Each row must appear exactly once, whole on
    // one page.
    void manyLinesFlowOverPages() {
        Session session;
        QList<OrderItem> items;
        for (int n = 1; n <= 70; ++n) {
            // Numbers are padded to three digits so that "Menu 001" cannot match inside "Menu
            // 010", as "Menu 1" would inside "Menu 10".
            OrderItem item = line(QStringLiteral("1"), QString::number(1000 + n),
                                  QStringLiteral("Menu %1").arg(n, 3, 10, QChar(u'0')),
                                  QStringLiteral("Catégorie %1").arg(n, 3, 10, QChar(u'0')));
            item.comment = QStringLiteral("Commentaire %1").arg(n);
            items << item;
        }
        const QByteArray pdf = pdfOf(order(9, QStringLiteral("personal"), QStringLiteral("77485"), items));
        const int pages = testing::pdfPages(pdf);
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        QStringList pageTexts;
        for (int page = 1; page <= pages; ++page) pageTexts << simpleText(pdf, page);
        // Every row once, whole on one page: its category, its menu and its amount together.
        for (int n = 1; n <= 70; ++n) {
            const QString menu = QStringLiteral("1x Menu %1").arg(n, 3, 10, QChar(u'0'));
            const QString amount = QStringLiteral("%1.0 FCFA").arg(1000 + n);
            const QString category = QStringLiteral("Catégorie %1").arg(n, 3, 10, QChar(u'0'));
            int found = 0;
            for (const QString& text : pageTexts) {
                if (!text.contains(menu)) continue;
                ++found;
                QVERIFY2(text.contains(category) && text.contains(amount), qPrintable(category));
            }
            QVERIFY2(found == 1, qPrintable(menu));
        }
        // The paid total comes from the order's total string and prints on the last page.
        QVERIFY(pageTexts.last().contains(QStringLiteral("Total Payé : 77485.0 FCFA")));
    }

    // The symlink planted at order_57.pdf must be replaced by a regular file. The victim file it
    // points to must stay empty.
    void shareWritesTheOrderFile() {
        Session session;
        const QString path = QDir(session.temp().path()).filePath(QStringLiteral("order_57.pdf"));
        // A link planted under the name must be replaced, not written through.
        const QString victim = QDir(session.temp().path()).filePath(QStringLiteral("victim.txt"));
        // The temporary QFile creates an empty file and closes it at the end of the statement.
        QFile(victim).open(QIODevice::WriteOnly);
        QVERIFY(QFile::link(victim, path));

        QWidget window;
        window.show();
        waitFor(receipt::shareTransaction(busOrder(), &window));
        QCOMPARE(session.share().shares.size(), 1);
        QCOMPARE(session.share().shares[0].paths, QStringList{path});
        const QByteArray first = session.share().shares[0].contents.value(0);
        QVERIFY(first.startsWith("%PDF"));
        QVERIFY(simpleText(first).contains(QStringLiteral("Total: 5000 FCFA")));
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(QFileInfo(victim).size(), 0);

        // A second share reuses the same file name with the new contents. The temp directory ends
        // with only the two files.
        Order changed = busOrder();
        changed.totalAmount = QStringLiteral("4000");
        waitFor(receipt::shareTransaction(changed, &window));
        QCOMPARE(session.share().shares.size(), 2);
        QCOMPARE(session.share().shares[1].paths, QStringList{path});
        QVERIFY(simpleText(session.share().shares[1].contents.value(0))
                    .contains(QStringLiteral("Total: 4000 FCFA")));
        QCOMPARE(QDir(session.temp().path()).entryList(QDir::Files),
                 (QStringList{"order_57.pdf", "victim.txt"}));
    }

    void printOffersBothFormats() {
        Session session;
        // The stored "ticket80" preference makes index 1 the initially selected format.
        session.backend().preferences().setText(QStringLiteral("receiptFormat"), QStringLiteral("ticket80"));
        QWidget window;
        window.show();
        waitFor(receipt::printTransaction(busOrder(), &window));
        QCOMPARE(session.print().documents.size(), 1);
        const PrintDocument& document = session.print().documents[0];
        QCOMPARE(document.formats.size(), 2);
        QCOMPARE(document.formats[0].name, QStringLiteral("A4"));
        QCOMPARE(document.formats[1].name, QStringLiteral("Ticket 80 mm"));
        QCOMPARE(document.initialFormat, 1);

        // Each format is rendered with its own page sizes and paint function through the real
        // builder, as a printer would receive it.
        const auto pdfOfFormat = [&](int format) {
            return QtPdfBuilder().build(document.formats[format].pageSizes, document.formats[format].paint,
                                        QString());
        };
        const QByteArray a4 = pdfOfFormat(0);
        // What is printed is what is shared.
        QCOMPARE(simpleText(a4), simpleText(pdfOf(busOrder())));
        QCOMPARE(testing::pdfPageSize(a4).toSize(), QSize(595, 842));
        const QByteArray ticket = pdfOfFormat(1);
        QCOMPARE(testing::pdfPages(ticket), 1);
        const QSizeF ticketSize = testing::pdfPageSize(ticket);
        // The width in points divided by kPointsPerMm must round to 80. The page must also be
        // taller than wide and fit on one page.
        QCOMPARE(qRound(ticketSize.width() / receipt::kPointsPerMm), 80);
        QVERIFY(ticketSize.height() > ticketSize.width());
        const QString text = simpleText(ticket);
        for (const QString& each :
             {QStringLiteral("Le Bon"), QStringLiteral("Plats locaux"), QStringLiteral("5000.0 FCFA"),
              QStringLiteral("Total Payé : 5000.0 FCFA")})
            QVERIFY2(text.contains(each), qPrintable(each + u'\n' + text));

        // Choosing A4 stores "a4", which rememberedFormat reads back as ReceiptFormat::A4.
        document.formatChosen(0);
        QCOMPARE(receipt::rememberedFormat(), ReceiptFormat::A4);
        QCOMPARE(session.backend().preferences().text(QStringLiteral("receiptFormat")), QStringLiteral("a4"));
    }

    // The screen goes while the logo request hangs: the receipt still comes, from the order as it was.
    void detailsClosedWhileTheLogoHangs() {
        Session session;
        session.setLogo(ScriptedAnswer::hang());
        DetailsWindow details({busOrder()});
        CommandeBusDetailScreen* screen = details.open(57);
        QVERIFY(screen);
        QTRY_VERIFY(screen->findChild<QWidget*>(QStringLiteral("lineCard")));
        DetailsWindow::press(screen, "shareButton");
        QTRY_COMPARE(session.backend().server().pendingCount(), 1);
        // A second press while the receipt is made is ignored.
        DetailsWindow::press(screen, "shareButton");
        DetailsWindow::press(screen, "printButton");

        QPointer<QWidget> gone(screen);
        details.navigator->pop();
        QTRY_VERIFY(gone.isNull());
        // The logo arrives after the screen is gone. The share still completes, once, from the
        // order as it was captured.
        session.backend().server().answerPending(
            0, ScriptedAnswer{200, "image/png", logoPng(), ScriptedAnswer::Mode::Answer});
        QTRY_COMPARE(session.share().shares.size(), 1);
        QVERIFY(session.share().shares[0].paths.value(0).endsWith(QStringLiteral("/order_57.pdf")));
        // After settling there is still one share, no print document and a single logo request.
        QVERIFY(testing::settle());
        QCOMPARE(session.share().shares.size(), 1);
        QCOMPARE(session.print().documents.size(), 0);
        QCOMPARE(session.logoRequests(), 1);
    }

    // Destroying the window while the logo hangs must stop the print. A 404 that would otherwise
    // fall back to the asset logo then yields no document.
    void windowGoneStopsTheReceipt() {
        Session session;
        session.setLogo(ScriptedAnswer::hang());
        auto details = std::make_unique<DetailsWindow>(QList<Order>{busOrder()});
        CommandeBusDetailScreen* screen = details->open(57);
        QVERIFY(screen);
        QTRY_VERIFY(screen->findChild<QWidget*>(QStringLiteral("lineCard")));
        DetailsWindow::press(screen, "printButton");
        QTRY_COMPARE(session.backend().server().pendingCount(), 1);
        // Resetting destroys the window, its navigator and the detail screen together.
        details.reset();
        session.backend().server().answerPending(0, ScriptedAnswer::json(404, "{}"));
        QVERIFY(testing::settle());
        QCOMPARE(session.print().documents.size(), 0);
    }
};

MESTIVA_TEST_MAIN(TestReceipt)
}  // namespace tst_receipt
#include "tst_receipt.moc"
