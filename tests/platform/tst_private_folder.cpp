/*
 * Tests private_folder against real files. A folder is created or narrowed to owner-only rights,
 * files are written into it with owner-only rights, and files older than a cutoff are removed.
 * Each case runs in a fresh temporary directory. On Unix the umask is cleared around every test,
 * so the rights checked come from the code under test, not from the process default. Links, plain
 * files and wider folders are planted beforehand to show which places are accepted and that
 * nothing is written outside the folder.
 */
#include "test_registry.h"

#include "platform/private_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace {

// As the owner sees them: the owner's rights are also the user's.
constexpr QFile::Permissions kReadWrite =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
// A private folder must end with these rights: read, write and enter for the owner, nothing for
// group or others.
constexpr QFile::Permissions kFolderRights = kReadWrite | QFile::ExeOwner | QFile::ExeUser;

// A failed QVERIFY returns from this helper only; the failure is still recorded, but the calling
// test goes on to its next check.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

class TestPrivateFolder : public QObject {
    Q_OBJECT

private slots:
#if defined(Q_OS_UNIX)
    // With no umask at all, what is made must still be the owner's only.
    void init() {
        // umask returns the previous mask, which is kept so cleanup can put it back.
        m_umask = ::umask(0);
    }
    void cleanup() {
        ::umask(m_umask);
    }
#endif

    void folderIsTheOwnersOnly_data() {
        QTest::addColumn<QString>("found");  // what is at the folder's place beforehand
        QTest::addColumn<bool>("accepted");
        // An empty entry means a nested path whose parent folders must be created too.
        QTest::newRow("nothing, parents missing") << "" << true;
        // An existing folder that also grants group and others read and enter rights is accepted
        // and narrowed.
        QTest::newRow("an open folder") << "folder" << true;
        // A link is refused even though its target is a folder.
        QTest::newRow("a link to a folder") << "link" << false;
        QTest::newRow("a file") << "file" << false;
    }
    void folderIsTheOwnersOnly() {
        QFETCH(QString, found);
        QFETCH(bool, accepted);
        QTemporaryDir root;
        const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkdir(elsewhere));
        const QString folder =
            root.filePath(found.isEmpty() ? QStringLiteral("a/b/receipts") : QStringLiteral("receipts"));
        if (found == QStringLiteral("folder")) {
            QVERIFY(QDir().mkdir(folder));
            QVERIFY(QFile::setPermissions(folder, kFolderRights | QFile::ReadGroup | QFile::ExeGroup |
                                                      QFile::ReadOther | QFile::ExeOther));
        } else if (found == QStringLiteral("link")) {
            QVERIFY(QFile::link(elsewhere, folder));
        } else if (found == QStringLiteral("file")) {
            write(folder, "x");
        }

        // ensure and writeFile must agree: a place that ensure refuses also refuses the write.
        QCOMPARE(private_folder::ensure(folder), accepted);
        QCOMPARE(private_folder::writeFile(folder, QStringLiteral("order_5.pdf"), "%PDF-1.4"), accepted);
        // Accepted or not, the link target stays empty, so nothing was written through a link.
        QVERIFY(QDir(elsewhere).isEmpty());
        if (!accepted) return;
        QCOMPARE(QFileInfo(folder).permissions(), kFolderRights);
        const QString receipt = QDir(folder).filePath(QStringLiteral("order_5.pdf"));
        QCOMPARE(QFileInfo(receipt).permissions(), kReadWrite);
        QFile file(receipt);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("%PDF-1.4"));
        // Hidden entries are listed too, so no temporary file from the write is left beside the
        // receipt.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("order_5.pdf")});
    }

    // A link planted under the receipt's name is replaced; what it points to is left alone.
    void plantedLinkIsNotFollowed() {
        // writeFile must replace the link rather than open it. Writing through the link would have
        // overwritten victim.txt, which must still read keep.
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("receipts"));
        QVERIFY(private_folder::ensure(folder));
        const QString victim = root.filePath(QStringLiteral("victim.txt"));
        write(victim, "keep");
        const QString receipt = QDir(folder).filePath(QStringLiteral("order_5.pdf"));
        QVERIFY(QFile::link(victim, receipt));

        QVERIFY(private_folder::writeFile(folder, QStringLiteral("order_5.pdf"), "%PDF-new"));
        QVERIFY(!QFileInfo(receipt).isSymLink());
        QCOMPARE(QFileInfo(receipt).permissions(), kReadWrite);
        QFile file(victim);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep"));
    }

    void oldReceiptsGo() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("receipts"));
        QVERIFY(private_folder::ensure(folder));
        const QDateTime now = QDateTime::currentDateTime();
        // Each receipt is written, then given a modification time the given number of days in the
        // past.
        const auto receipt = [&](const QString& name, int ageDays) {
            QVERIFY(private_folder::writeFile(folder, name, "%PDF"));
            QFile file(QDir(folder).filePath(name));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(now.addDays(-ageDays), QFileDevice::FileModificationTime));
        };
        receipt(QStringLiteral("order_1.pdf"), 30);
        receipt(QStringLiteral("order_2.pdf"), 8);
        receipt(QStringLiteral("order_3.pdf"), 6);
        receipt(QStringLiteral("order_4.pdf"), 0);
        // A dangling link under a receipt's name must be removed along with the old files.
        QVERIFY(QFile::link(root.filePath(QStringLiteral("elsewhere")),
                            QDir(folder).filePath(QStringLiteral("order_5.pdf"))));

        // With the cutoff seven days back, the files aged 30 and 8 days go, those aged 6 and 0
        // stay, and the link also goes, so the count is 3.
        QCOMPARE(private_folder::removeOlderThan(folder, now.addDays(-7)), 3);
        QCOMPARE(
            QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{QStringLiteral("order_3.pdf"), QStringLiteral("order_4.pdf")}));
    }

#if defined(Q_OS_UNIX)
private:
    mode_t m_umask = 022;
#endif
};

MESTIVA_TEST_GUILESS_MAIN(TestPrivateFolder)
#include "tst_private_folder.moc"
