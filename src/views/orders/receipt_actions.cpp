/*
 * Builds an order's receipt and turns it into a PDF, a print job or a shared file. gather waits
 * for the user holder to settle, fetches the restaurant logo and builds the content on a worker;
 * pdfOf and printTransaction then lay it out on a worker, and each step checks again that the
 * window still exists, yielding nothing when it has gone. A busy flag shared with the caller stops
 * a second print or share while one runs, and BusyScope clears it on every exit. The chosen paper
 * format is kept as a session preference.
 */
#include "views/orders/receipt_actions.h"

#include "core/work_pool.h"
#include "platform/pdf_builder.h"
#include "platform/print_service.h"
#include "platform/private_folder.h"
#include "platform/share_service.h"
#include "platform/temp_directory.h"
#include "providers/picture_download.h"
#include "providers/session.h"
#include "providers/user_provider.h"
#include "views/components/picture_bytes.h"
#include "views/components/snack_bar.h"
#include "views/constants.h"
#include "views/orders/receipt_content.h"

#include <QDir>
#include <QFuture>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <variant>

namespace receipt {

namespace {

// Preference key and stored values; any stored value other than the ticket one reads back as A4.
const QString kFormatKey = QStringLiteral("receiptFormat");
const QString kTicketValue = QStringLiteral("ticket80");
const QString kA4Value = QStringLiteral("a4");

// Clears the busy flag however the flow ends.
class BusyScope {
public:
    // A null flag is allowed; the scope then does nothing.
    explicit BusyScope(BusyFlag flag) : _flag(std::move(flag)) {
        if (_flag) *_flag = true;
    }
    ~BusyScope() {
        if (_flag) *_flag = false;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    BusyFlag _flag;
};

bool isBusy(const BusyFlag& flag) {
    return flag && *flag;
}

void showFailure(const QPointer<QWidget>& window) {
    if (window) showError(window, QStringLiteral("Impossible de générer le reçu."));
}

// Ends when the holder has left its loading state, or is gone.
QFuture<void> settled(UserNotifier& holder) {
    // Shared so that the callbacks can finish the promise after this function has returned.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    if (!holder.state().isLoading()) {
        promise->finish();
        return promise->future();
    }
    // A plain connection rather than an awaited signal: the holder may change several times in a row.
    auto* watch = new QObject(&holder);
    const auto finish = [promise, watch] {
        // Guards against a second finish when several changes or the destroyed signal arrive after
        // the first.
        if (promise->future().isFinished()) return;
        promise->finish();
        watch->deleteLater();
    };
    QObject::connect(&holder, &Notifier::changed, watch, [&holder, finish] {
        if (!holder.state().isLoading()) finish();
    });
    QObject::connect(&holder, &QObject::destroyed, watch, finish);
    return promise->future();
}

// The user holder's settled state: waits while it loads.
QCoro::Task<UserNotifier::State> settledUser() {
    QPointer<UserNotifier> holder(&userProvider());
    const QFuture<void> done = settled(*holder);
    co_await done;
    // A holder that has gone yields an error state, which gather treats like a missing user.
    if (!holder) co_return UserNotifier::State::fromError(QStringLiteral("no user holder"));
    co_return holder->state();
}

// Runs on a worker: decodes the logo and writes the texts.
std::optional<ReceiptContent> contentOf(const Order& order, const ReceiptRestaurant& restaurant,
                                        const QByteArray& logo) {
    // The error text alternative is dropped; callers only learn that it failed.
    std::variant<ReceiptContent, QString> made = receiptContent(order, restaurant, logoImage(logo));
    if (!std::holds_alternative<ReceiptContent>(made)) return std::nullopt;
    return std::get<ReceiptContent>(std::move(made));
}

// What the receipt shows, or nothing when it cannot be made or when `window` went meanwhile.
// `watched` false: no window to watch.
QCoro::Task<std::optional<ReceiptContent>> gather(Order order, QPointer<QWidget> window, bool watched) {
    // Fonts and the logo asset are registered here, on the GUI thread, before a worker needs them.
    constants::loadFonts();
    const UserNotifier::State user = co_await settledUser();
    // With watched false the window checks are skipped, which lets generateOrderPDF run without a
    // window.
    if (watched && !window) co_return std::nullopt;
    if (!user.hasData()) co_return std::nullopt;
    const ReceiptRestaurant restaurant = restaurantOf(user.data());
    QByteArray logo;
    if (!restaurant.logoPath.isEmpty()) {
        // The logo is fetched only when a path is set; otherwise empty bytes go to the worker.
        logo = co_await fetchPicture(restaurant.logoPath, picture_bytes::kLargestFile);
        if (watched && !window) co_return std::nullopt;
    }
    // Futures awaited as named locals, and no co_return inside an if with an initialiser: GCC 12
    // destroys such temporaries twice.
    const QFuture<std::optional<ReceiptContent>> making =
        QtConcurrent::run(&workPool(), &contentOf, order, restaurant, logo);
    std::optional<ReceiptContent> content = co_await making;
    if (watched && !window) co_return std::nullopt;
    co_return content;
}

QString documentTitle(const ReceiptContent& content) {
    return QStringLiteral("Reçu - ") + content.orderLine;
}

QList<QSizeF> pageSizes(const QList<ReceiptPage>& pages) {
    QList<QSizeF> sizes;
    for (const ReceiptPage& page : pages) sizes << page.size;
    return sizes;
}

PdfBuilder::PagePainter pagePainter(QList<ReceiptPage> pages) {
    // The pages move into the painter, which paints by page number, so the index must be below the
    // page count.
    return
        [pages = std::move(pages)](QPainter& painter, int index) { paintReceiptPage(painter, pages[index]); };
}

// Runs on a worker: lays out and paints the A4 receipt.
QByteArray pdfBytes(const ReceiptContent& content) {
    const QList<ReceiptPage> pages = layoutReceipt(content, ReceiptFormat::A4);
    return PdfBuilder::current().build(pageSizes(pages), pagePainter(pages), documentTitle(content));
}

// Runs on a worker: the pages of each format, in the order of ReceiptFormat.
QList<QList<ReceiptPage>> bothLayouts(const ReceiptContent& content) {
    // printTransaction indexes this list by int(format), so its order must follow the enum's
    // values.
    return {layoutReceipt(content, ReceiptFormat::A4), layoutReceipt(content, ReceiptFormat::Ticket80)};
}

QCoro::Task<std::optional<QByteArray>> pdfOf(Order order, QPointer<QWidget> window, bool watched) {
    std::optional<ReceiptContent> content = co_await gather(std::move(order), window, watched);
    if (!content) co_return std::nullopt;
    const QFuture<QByteArray> making = QtConcurrent::run(&workPool(), &pdfBytes, std::move(*content));
    const QByteArray bytes = co_await making;
    // An empty PDF counts as a failure.
    if (bytes.isEmpty() || (watched && !window)) co_return std::nullopt;
    co_return bytes;
}

}  // namespace

QCoro::Task<std::optional<QByteArray>> generateOrderPDF(Order order) {
    // No window to watch and no busy flag.
    return pdfOf(std::move(order), nullptr, false);
}

QCoro::Task<> printTransaction(Order order, QPointer<QWidget> window, BusyFlag busy) {
    // Returns silently while another flow holds the flag or when the window has gone.
    if (isBusy(busy) || !window) co_return;
    const BusyScope scope(busy);
    std::optional<ReceiptContent> content = co_await gather(std::move(order), window, true);
    if (!content) {
        showFailure(window);
        co_return;
    }
    const QFuture<QList<QList<ReceiptPage>>> laying =
        QtConcurrent::run(&workPool(), &bothLayouts, std::move(*content));
    const QList<QList<ReceiptPage>> layouts = co_await laying;
    // A window that went during layout means nothing is printed and no message is shown.
    if (!window) co_return;
    PrintDocument document{
        .title = QStringLiteral("Reçu"),
        .initialFormat = int(rememberedFormat()),
        .formatChosen = [](int format) { rememberFormat(static_cast<ReceiptFormat>(format)); },
    };
    for (const ReceiptFormat format : {ReceiptFormat::A4, ReceiptFormat::Ticket80}) {
        const QList<ReceiptPage>& pages = layouts[int(format)];
        document.formats.append({formatName(format), pageSizes(pages), pagePainter(pages)});
    }
    PrintService::current().print(window, std::move(document));
}

QCoro::Task<> shareTransaction(Order order, QPointer<QWidget> window, BusyFlag busy) {
    if (isBusy(busy) || !window) co_return;
    const BusyScope scope(busy);
    // The id is read before the order moves into pdfOf; without an id there is no file name, so
    // the failure message is shown.
    const std::optional<qint64> id = order.id;
    const std::optional<QByteArray> bytes = co_await pdfOf(std::move(order), window, true);
    if (!window) co_return;
    if (!bytes || !id) {
        showFailure(window);
        co_return;
    }
    const QString folder = TempDirectory::current().path();
    const QString name = QStringLiteral("order_%1.pdf").arg(*id);
    const QFuture<bool> writing =
        QtConcurrent::run(&workPool(), &private_folder::writeFile, folder, name, *bytes);
    const bool written = co_await writing;
    if (!window) co_return;
    if (!written) {
        showFailure(window);
        co_return;
    }
    ShareService::current().shareFiles(window, {QDir(folder).filePath(name)});
}

ReceiptFormat rememberedFormat() {
    const std::optional<QString> value = session::preference(kFormatKey);
    // A missing preference or an unknown value gives A4.
    return value == kTicketValue ? ReceiptFormat::Ticket80 : ReceiptFormat::A4;
}

void rememberFormat(ReceiptFormat format) {
    session::setPreference(kFormatKey, format == ReceiptFormat::Ticket80 ? kTicketValue : kA4Value);
}

}  // namespace receipt
