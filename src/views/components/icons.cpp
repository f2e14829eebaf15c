/*
 * Turns a Material Icons name into a vector QIcon. The name is laid out in that font, where a
 * ligature makes it one glyph, and the glyph's outline is cached by name. GlyphIconEngine scales
 * that path from its 24-unit box into whatever rect it is given, fills or strokes it, and fades it
 * for the disabled mode.
 */
#include "views/components/icons.h"

#include "views/constants.h"

#include <QFontMetricsF>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QTextLayout>

namespace {

constexpr qreal kBox = 24.0;

const QString kIconFamily = QStringLiteral("Material Icons");

class GlyphIconEngine final : public QIconEngine {
public:
    GlyphIconEngine(QPainterPath path, QColor color, bool outlined)
        : _path(std::move(path)), _color(std::move(color)), _outlined(outlined) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const qreal side = std::min(rect.width(), rect.height());
        // The path lives in a 24-unit box: a 48×32 rect gives a side of 32 and a scale of 4/3, and
        // the icon is centred with 8 pixels free on each side horizontally.
        const qreal scale = side / kBox;
        QColor color = _color;
        if (mode == QIcon::Disabled) {
            color.setAlphaF(0.38F);
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        painter->scale(scale, scale);
        if (_outlined) {
            // Stroke inside the contour's width so that the icon keeps the filled one's size.
            painter->setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
        } else {
            painter->setPen(Qt::NoPen);
            painter->setBrush(color);
        }
        painter->drawPath(_path);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // The pixmap is allocated in device pixels but painted at its logical size, so the outline
        // stays sharp at high pixel ratios.
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new GlyphIconEngine(_path, _color, _outlined); }

private:
    QPainterPath _path;
    QColor _color;
    bool _outlined;
};

QPainterPath glyphPath(const QString& name) {
    constants::loadFonts();
    QFont font(kIconFamily);
    font.setPixelSize(static_cast<int>(kBox));
    // The font turns the icon's name into one glyph through a ligature.
    QTextLayout layout(name, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // A name the font does not join into exactly one glyph yields an empty path, so the icon draws
    // nothing rather than letters.
    if (runs.size() != 1 || runs.first().glyphIndexes().size() != 1) {
        return {};
    }
    const QGlyphRun& run = runs.first();
    const QRawFont raw = run.rawFont();
    QPainterPath path = raw.pathForGlyph(run.glyphIndexes().first());
    // Glyphs sit on the baseline; the icon's em square starts at the ascent above it.
    path.translate(0, raw.ascent());
    return path;
}

}  // namespace

QPainterPath materialIconPath(const QString& name) {
    static QHash<QString, QPainterPath> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        // Empty results are cached too, so each name is laid out only once.
        it = cache.insert(name, glyphPath(name));
    }
    return *it;
}

QIcon materialIcon(const QString& name, const QColor& color) {
    // Each icon gets its own engine, and the path comes from the cache.
    return QIcon(new GlyphIconEngine(materialIconPath(name), color, false));
}

QIcon materialOutlinedIcon(const QString& name, const QColor& color) {
    return QIcon(new GlyphIconEngine(materialIconPath(name), color, true));
}
