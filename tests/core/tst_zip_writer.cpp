/*
 * Checks ZipWriter's CRC-32 against fixed values, then hands a finished archive to the unzip
 * command, which tests, lists and extracts it. Entries go in through add() and the whole archive
 * comes out of finish(). The test writes that archive to a temporary file so the external tool can
 * read it.
 */
#include "test_registry.h"

#include "core/zip_writer.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Entry {
    QString name;
    QByteArray data;
};

// Runs unzip, an independent reader, on `archive`; its standard output.
QByteArray unzip(const QStringList& arguments, int* exitCode = nullptr) {
    QProcess process;
    process.start(QStringLiteral("unzip"), arguments);
    process.waitForFinished(30000);
    if (exitCode) *exitCode = process.exitCode();
    return process.readAllStandardOutput();
}

}  // namespace

class TestZipWriter : public QObject {
    Q_OBJECT

private slots:
    void crcCheckValues() {
        // The check value of the CRC-32 catalogue, and the empty input.
        QCOMPARE(ZipWriter::crc32("123456789"), 0xCBF43926u);
        QCOMPARE(ZipWriter::crc32(QByteArray()), 0u);
    }

    // What unzip reads back: the names in order, each file byte for byte, its time, and a text log
    // that takes far less room than itself.
    void unzipReadsEveryFileBack() {
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QSKIP("unzip is not installed");
        QByteArray log;
        // Each line is 58 bytes long, so the log is 290000 bytes made of one repeated line.
        for (int i = 0; i < 5000; ++i) log += "2025-06-02T09:00:00 I request GET /api/orders/3 200 12 ms\n";
        QByteArray noise(64 * 1024, Qt::Uninitialized);
        // A fixed seed gives the same bytes on every run; random bytes like these hardly compress.
        QRandomGenerator generator(42);
        for (char& byte : noise) byte = static_cast<char>(generator.bounded(256));
        // The entries cover an empty file, a name with a directory, and a name outside ASCII,
        // whose listing is read back as UTF-8 below.
        const QList<Entry> entries{
            {QStringLiteral("empty.txt"), QByteArray()},
            {QStringLiteral("logs/mestiva.log"), log},
            {QStringLiteral("noise.bin"), noise},
            {QStringLiteral("préférences.txt"), QStringLiteral("Caisse n°2\n").toUtf8()},
        };
        // An even second, because a zip time stores seconds in steps of two, so 09:15:30 can come
        // back exactly.
        const QDateTime modified(QDate(2025, 6, 2), QTime(9, 15, 30));

        ZipWriter zip;
        for (const Entry& entry : entries) zip.add(entry.name, entry.data, modified);
        const QByteArray archive = zip.finish();
        // With the data above the bound is 290000 / 10 + 65536 + 2048 = 96584 bytes. The log must
        // shrink more than tenfold, and the noise and the headers may add only a little.
        QVERIFY(archive.size() < log.size() / 10 + noise.size() + 2048);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("diagnostic.zip"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(archive);
        file.close();

        int exitCode = -1;
        unzip({QStringLiteral("-tq"), path}, &exitCode);
        QCOMPARE(exitCode, 0);
        QStringList names;
        for (const Entry& entry : entries) names << entry.name;
        // -Z1 lists one name per line in archive order, which must match the order of the add()
        // calls.
        QCOMPARE(QString::fromUtf8(unzip({QStringLiteral("-Z1"), path}))
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 names);
        for (const Entry& entry : entries) {
            QCOMPARE(unzip({QStringLiteral("-p"), path, entry.name}), entry.data);
        }
        // -Z -T prints each time as yyyymmdd.hhmmss.
        QVERIFY(unzip({QStringLiteral("-Z"), QStringLiteral("-T"), path, QStringLiteral("noise.bin")})
                    .contains("20250602.091530"));
    }
};

MESTIVA_TEST_GUILESS_MAIN(TestZipWriter)
#include "tst_zip_writer.moc"
