#include "test_registry.h"

#include "platform/diagnostics_log.h"
#include "support/png_bytes.h"
#include "support/test_backend.h"
#include "views/components/network_image.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tst_network_image {

// A picture from the backend either arrives or leaves the stand-in in place: it never keeps the
// widget waiting on a stalled server, nor takes the memory for a file past the limits.
class TestNetworkImage : public QObject {
    Q_OBJECT

private slots:
    void loadsOrFallsBack_data() {
        QTest::addColumn<ScriptedAnswer>("answer");
        QTest::addColumn<bool>("shown");
        QTest::newRow("picture") << ScriptedAnswer{200, "image/png", testing::pngBytes({8, 8}, Qt::red)}
                                 << true;
        QTest::newRow("server silent") << ScriptedAnswer::hang() << false;
        QTest::newRow("not a picture") << ScriptedAnswer{200, "image/png", "<html></html>"} << false;
        QTest::newRow("missing") << ScriptedAnswer{404, "text/html", "Not found"} << false;
        // Past the limits, though each would decode: 25 million pixels in a few kilobytes, and a small
        // picture followed by megabytes of padding.
        QImage huge(5000, 5000, QImage::Format_Mono);
        huge.fill(0);
        QByteArray hugeBytes;
        QBuffer buffer(&hugeBytes);
        buffer.open(QIODevice::WriteOnly);
        huge.save(&buffer, "PNG");
        QTest::newRow("too many pixels") << ScriptedAnswer{200, "image/png", hugeBytes} << false;
        QTest::newRow("too many bytes")
            << ScriptedAnswer{200, "image/png",
                              testing::pngBytes({8, 8}, Qt::red) + QByteArray(9 << 20, '\0')}
            << false;
    }

    void loadsOrFallsBack() {
        QFETCH(ScriptedAnswer, answer);
        QFETCH(bool, shown);
        TestBackend backend;
        backend.client().setTimeouts(std::chrono::milliseconds(5000), std::chrono::milliseconds(200));
        backend.server().setDefaultAnswer(answer);
        NetworkImage image;
        QSignalSpy loaded(&image, &NetworkImage::loaded);
        QSignalSpy failed(&image, &NetworkImage::failed);

        image.setUrl(QUrl(backend.server().baseUrl() + "/storage/logo.png"));

        QTRY_COMPARE(loaded.size() + failed.size(), 1);
        QCOMPARE(loaded.size(), shown ? 1 : 0);
        QCOMPARE(image.hasImage(), shown);
        QTRY_COMPARE(backend.server().pendingCount(), 0);
    }

    // Pictures are public and may live on another host: while signed in, neither the picture nor
    // the address it redirects to gets the bearer token or a cookie. They still go through the
    // client's one manager, so they show in the diagnostics log like every exchange.
    void carriesNothingOfTheSession() {
        QTemporaryDir logDir;
        DiagnosticsLog log(logDir.path());
        log.install();
        TestBackend backend;
        backend.setToken(QStringLiteral("41|secretTOKEN"));
        backend.setRestaurantId(7);
        backend.server().setRoute(
            "GET", "/storage/old.png",
            ScriptedAnswer{
                302, "text/html", "", ScriptedAnswer::Mode::Answer, {{"Location", "/storage/logo.png"}}});
        backend.server().setDefaultAnswer({200, "image/png", testing::pngBytes({8, 8}, Qt::red)});
        NetworkImage image;
        QSignalSpy loaded(&image, &NetworkImage::loaded);

        image.setUrl(QUrl(backend.server().baseUrl() + "/storage/old.png"));

        QVERIFY(loaded.wait());
        const QList<RecordedRequest>& requests = backend.server().requests();
        QCOMPARE(requests.size(), 2);
        for (const RecordedRequest& request : requests) {
            QCOMPARE(request.ownHeaderNames(), QList<QByteArray>());
            QVERIFY(!request.hasHeader("Cookie"));
        }
        QByteArray text;
        for (const QString& path : log.files()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) text += file.readAll();
        }
        QVERIFY2(text.contains("mestiva.requests: GET /storage/logo.png 200 "), text.constData());
        QVERIFY(!text.contains("secretTOKEN"));
    }

    // Only http and https addresses are fetched (a file address would read this machine's disk),
    // and only through a client; anything else leaves the stand-in without a word to any server.
    void refusesOtherAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("withClient");
        QTest::newRow("file") << QStringLiteral("file:{picture}") << true;
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/logo.png") << true;
        QTest::newRow("no client") << QStringLiteral("{server}/storage/logo.png") << false;
    }

    void refusesOtherAddresses() {
        QFETCH(QString, address);
        QFETCH(bool, withClient);
        QTemporaryDir dir;
        QFile picture(dir.filePath(QStringLiteral("logo.png")));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.write(testing::pngBytes({8, 8}, Qt::red));
        picture.close();
        TestBackend backend;
        backend.server().setDefaultAnswer({200, "image/png", testing::pngBytes({8, 8}, Qt::red)});
        if (!withClient) ApiClient::setCurrent(nullptr);
        NetworkImage image;
        QSignalSpy failed(&image, &NetworkImage::failed);

        image.setUrl(QUrl(address.replace(QStringLiteral("{picture}"), picture.fileName())
                              .replace(QStringLiteral("{server}"), backend.server().baseUrl())));

        QVERIFY(failed.wait());
        QVERIFY(!image.hasImage());
        QCOMPARE(backend.server().requests().size(), 0);
    }
};

MESTIVA_TEST_MAIN(TestNetworkImage)
}  // namespace tst_network_image
#include "tst_network_image.moc"
