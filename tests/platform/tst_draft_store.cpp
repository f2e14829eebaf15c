#include "platform/draft_store.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QtTest>

// Drafts on disk: what one user writes comes back to that user only, in the order it was asked,
// and a file that is not a draft of this version is never taken for one.
class TestDraftStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writesComeBackAndGoInOrder();
    void anotherUserOrRestaurantNeverSeesIt_data();
    void anotherUserOrRestaurantNeverSeesIt();
    void fileThatIsNoDraftIsIgnoredAndLaterReplaced_data();
    void fileThatIsNoDraftIsIgnoredAndLaterReplaced();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousRoot;
};

namespace {

const QByteArray kDraft = R"({"version":1,"collector":"Moussa"})";
const QByteArray kLater = R"({"version":1,"collector":"Moussa Diallo"})";

QByteArray onDisk(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

void TestDraftStore::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_previousRoot = DraftStore::setRoot(m_dir->filePath(QStringLiteral("drafts")));
}

void TestDraftStore::cleanup() {
    DraftStore::waitForDisk();
    DraftStore::setRoot(m_previousRoot);
    m_dir.reset();
}

void TestDraftStore::writesComeBackAndGoInOrder() {
    DraftStore store(3, 7);
    const QString path = store.filePath(QStringLiteral("bus_order"));
    QCOMPARE(path, m_dir->filePath(QStringLiteral("drafts/3-7/bus_order.json")));
    QCOMPARE(store.read(QStringLiteral("bus_order")), std::nullopt);

    store.write(QStringLiteral("bus_order"), kDraft);
    // Read back at once, whether or not the disk has it yet.
    QCOMPARE(store.read(QStringLiteral("bus_order")), kDraft);
    DraftStore::waitForDisk();
    QCOMPARE(onDisk(path), kDraft);
    QCOMPARE(DraftStore(3, 7).read(QStringLiteral("bus_order")), kDraft);
    QCOMPARE(store.read(QStringLiteral("personal_order")), std::nullopt);

    // A removal between two writes neither overtakes the first nor undoes the second.
    store.remove(QStringLiteral("bus_order"));
    QCOMPARE(store.read(QStringLiteral("bus_order")), std::nullopt);
    store.write(QStringLiteral("bus_order"), kLater);
    QCOMPARE(store.read(QStringLiteral("bus_order")), kLater);
    DraftStore::waitForDisk();
    QCOMPARE(onDisk(path), kLater);

    store.remove(QStringLiteral("bus_order"));
    DraftStore::waitForDisk();
    QVERIFY(!QFile::exists(path));
    QCOMPARE(store.read(QStringLiteral("bus_order")), std::nullopt);
    // No file beside it is left over from the atomic writes.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList());
}

void TestDraftStore::anotherUserOrRestaurantNeverSeesIt_data() {
    QTest::addColumn<qint64>("restaurant");
    QTest::addColumn<qint64>("user");
    QTest::newRow("another user, same restaurant") << qint64(3) << qint64(8);
    QTest::newRow("same user, another restaurant") << qint64(4) << qint64(7);
    // The folder name must not run the two numbers together (3-7 against 37-… or …-37).
    QTest::newRow("digits that run together") << qint64(37) << qint64(7);
}

void TestDraftStore::anotherUserOrRestaurantNeverSeesIt() {
    QFETCH(qint64, restaurant);
    QFETCH(qint64, user);
    DraftStore(3, 7).write(QStringLiteral("bus_order"), kDraft);
    DraftStore::waitForDisk();
    QCOMPARE(DraftStore(restaurant, user).read(QStringLiteral("bus_order")), std::nullopt);
    QCOMPARE(DraftStore(3, 7).read(QStringLiteral("bus_order")), kDraft);
}

void TestDraftStore::fileThatIsNoDraftIsIgnoredAndLaterReplaced_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << kDraft.left(kDraft.size() / 2);
    QTest::newRow("not an object") << QByteArray(R"([1,2])");
    QTest::newRow("no version") << QByteArray(R"({"collector":"Moussa"})");
    QTest::newRow("another version") << QByteArray(R"({"version":2,"collector":"Moussa"})");
    QTest::newRow("version as text") << QByteArray(R"({"version":"1"})");
}

void TestDraftStore::fileThatIsNoDraftIsIgnoredAndLaterReplaced() {
    QFETCH(QByteArray, bytes);
    DraftStore store(3, 7);
    const QString path = store.filePath(QStringLiteral("bus_order"));
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QCOMPARE(store.read(QStringLiteral("bus_order")), std::nullopt);
    // Left as found: it may be a newer version's, and the next draft of the form replaces it.
    QCOMPARE(onDisk(path), bytes);
    store.write(QStringLiteral("bus_order"), kDraft);
    DraftStore::waitForDisk();
    QCOMPARE(store.read(QStringLiteral("bus_order")), kDraft);
}

MESTIVA_TEST_GUILESS_MAIN(TestDraftStore)
#include "tst_draft_store.moc"
