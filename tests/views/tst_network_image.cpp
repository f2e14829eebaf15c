#include "test_registry.h"

#include "support/png_bytes.h"
#include "support/test_backend.h"
#include "views/components/network_image.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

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
};

MESTIVA_TEST_MAIN(TestNetworkImage)
#include "tst_network_image.moc"
