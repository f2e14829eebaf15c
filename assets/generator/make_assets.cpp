// Draws the Mestiva logo: a plate seen from above with a fork and a knife crossing over it. Three
// renderings: the orange emblem on a white plate (reads on the orange splash page and on light
// backgrounds alike), the emblem with the name under it for receipts, and a square application icon.
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// Renders three transparent PNG images with QPainter and writes them under a root folder, which is
// the first argument or "assets". main registers a bundled font, builds each image through emblem,
// logo or appIcon, and passes it to save. Each builder fills a transparent ARGB image and calls
// drawEmblem, which draws in a 100-unit square scaled to the requested side. save creates missing
// folders, writes the file and prints whether it succeeded.
const QColor kOrange(0xFF, 0x6D, 0x00);
const QColor kWhite(0xFF, 0xFF, 0xFF);

// Plate and cutlery in a square of side `side` at `origin`, in `ink` on a `fill` plate.
void drawEmblem(QPainter& p, QPointF origin, qreal side, const QColor& ink, const QColor& fill) {
    p.save();
    p.translate(origin);
    // Every coordinate below is in 100 units: side 600 gives 6 pixels per unit. The outer save and
    // restore keep this scale and the rotations away from the caller's painter.
    p.scale(side / 100.0, side / 100.0);
    p.setRenderHint(QPainter::Antialiasing);

    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // The fill disc of radius 42 drawn over the ink disc of radius 48 leaves a 6-unit rim, and the
    // stroked circle of radius 30 marks the well.
    p.drawEllipse(QPointF(50, 50), 48, 48);
    p.setBrush(fill);
    p.drawEllipse(QPointF(50, 50), 42, 42);
    p.setPen(QPen(ink, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(50, 50), 30, 30);

    // Knife, then fork, crossing at the plate's centre.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.save();
    p.translate(50, 50);
    // The knife and the fork each rotate about the centre inside their own save and restore, so
    // the +40 and -40 degree turns do not add up.
    p.rotate(40);
    QPainterPath knife;
    knife.moveTo(-3, -40);
    knife.cubicTo(7, -36, 6, -12, 3, -4);
    knife.lineTo(3, 38);
    knife.quadTo(0, 42, -3, 38);
    knife.closeSubpath();
    p.drawPath(knife);
    p.restore();

    p.save();
    p.translate(50, 50);
    p.rotate(-40);
    // The handle runs from y -6 to 39 and meets the head where the head's curve bottoms out at -6.
    p.drawRoundedRect(QRectF(-2.5, -6, 5, 45), 2.5, 2.5);
    QPainterPath head;
    head.moveTo(-9, -40);
    head.lineTo(-9, -16);
    head.quadTo(-9, -6, 0, -6);
    head.quadTo(9, -6, 9, -16);
    head.lineTo(9, -40);
    // The outline dips to y -20 between its tops, cutting three 20-unit slots and leaving four
    // tines.
    head.lineTo(6.5, -40);
    head.lineTo(6.5, -20);
    head.lineTo(4.2, -20);
    head.lineTo(4.2, -40);
    head.lineTo(1.2, -40);
    head.lineTo(1.2, -20);
    head.lineTo(-1.2, -20);
    head.lineTo(-1.2, -40);
    head.lineTo(-4.2, -40);
    head.lineTo(-4.2, -20);
    head.lineTo(-6.5, -20);
    head.lineTo(-6.5, -40);
    head.closeSubpath();
    p.drawPath(head);
    p.restore();
    p.restore();
}

void drawName(QPainter& p, const QRectF& box, const QColor& ink, const QString& family) {
    QFont font(family);
    // For logo(560, 600) the box is 150 pixels high, which gives 120-pixel text.
    font.setPixelSize(static_cast<int>(box.height() * 0.8));
    font.setWeight(QFont::Black);
    font.setLetterSpacing(QFont::PercentageSpacing, 104);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(box, Qt::AlignCenter, QStringLiteral("Mestiva"));
}

QImage logo(int width, int height, const QColor& ink, const QColor& plate, const QString& family) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // With 600 pixels of height the emblem is 432 pixels, centred at x 64. The name box starts at
    // 432 + 18 and is 150 high, so it ends at exactly 600.
    const qreal emblem = height * 0.72;
    drawEmblem(p, QPointF((width - emblem) / 2.0, 0), emblem, ink, plate);
    drawName(p, QRectF(0, emblem + height * 0.03, width, height * 0.25), ink, family);
    return image;
}

QImage emblem(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    drawEmblem(p, QPointF(0, 0), side, kOrange, kWhite);
    return image;
}

QImage appIcon(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawRoundedRect(QRectF(0, 0, side, side), side * 0.22, side * 0.22);
    // For side 256 the corners get radius 56.32 and the emblem is 204.8 pixels at offset 25.6. Ink
    // and fill are swapped here, giving a white emblem on the orange tile.
    drawEmblem(p, QPointF(side * 0.1, side * 0.1), side * 0.8, kWhite, kOrange);
    return image;
}

bool save(const QImage& image, const QString& path) {
    // The mkpath result is not checked. A missing folder shows up as a failed save instead.
    QDir().mkpath(QFileInfo(path).path());
    const bool ok = image.save(path, "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets");
    // If registration fails, the family list is empty and the text falls back to "Sans".
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(ROBOTO_BLACK));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    const QString family = families.isEmpty() ? QStringLiteral("Sans") : families.first();

    bool ok = save(emblem(600), root + "/logo/mestiva-logo-orange.png");
    // save runs first and ok comes after &&, so every image is still written after an earlier
    // failure. The exit code is 1 if any save failed.
    ok = save(logo(560, 600, kOrange, kWhite, family), root + "/images/Logo_velor_pro_trans.png") && ok;
    ok = save(appIcon(256), root + "/icons/mestiva.png") && ok;
    return ok ? 0 : 1;
}
