/*
 * Lays a ReceiptContent out into pages of positioned text, image and rule items in points, and
 * paints those pages. blocks() first cuts the receipt into Blocks: header, heading, client, bus,
 * the "Menus achetés" title, one block per order line, and the totals. Each Block is stacked from
 * its own top by a Stack. layoutReceipt then places the blocks. On a till roll they go onto one
 * page that grows. On A4 each block moves whole to a new page when it does not fit, and
 * numberPages adds footers once there are two pages or more. paintReceiptPage only draws the
 * stored items, so every painter produces the same pages.
 */
#include "views/orders/receipt_layout.h"

#include "views/constants.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace receipt {

namespace {

// Pixel sizes of the fonts (body, line, name, heading) and the side of the square logo box, one
// set per format.
struct Style {
    QSizeF page;  // a page of no height grows with its content
    double margin = 0;
    double rowGap = 0;  // between two order lines
    int body = 0;
    int line = 0;
    int name = 0;
    int heading = 0;
    double logo = 0;
    bool narrow = false;
};

Style styleOf(ReceiptFormat format) {
    // Ticket: 80 mm × 72/25.4 ≈ 226.8 pt wide, with 4 mm ≈ 11.3 pt margins, leaves a column of 72
    // mm ≈ 204 pt. A height of 0 makes layoutReceipt build one page that grows.
    if (format == ReceiptFormat::Ticket80)
        return {.page = QSizeF(80 * kPointsPerMm, 0),
                .margin = 4 * kPointsPerMm,
                .rowGap = 5,
                .body = 9,
                .line = 10,
                .name = 12,
                .heading = 13,
                .logo = 56,
                .narrow = true};
    // A4 takes its page size in points from QPageSize, with 40 pt margins on each side.
    return {.page = QPageSize(QPageSize::A4).size(QPageSize::Point),
            .margin = 40,
            .rowGap = 8,
            .body = 12,
            .line = 14,
            .name = 16,
            .heading = 18,
            .logo = 80,
            .narrow = false};
}

QFont receiptFont(int pixelSize, bool bold = false) {
    QFont font(constants::kFontFamily);
    // Sizes are set in pixels, matching the pixel values kept in Style.
    font.setPixelSize(pixelSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    // Unhinted outlines measure the same on every device, so the lines broken here fit everywhere.
    font.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: a "fi" glyph would read back from the PDF as one character, and searching the
    // document for "définie" would miss it.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

double textWidth(const QString& text, const QFont& font) {
    return QFontMetricsF(font).horizontalAdvance(text);
}

QStringList wrapped(const QString& text, const QFont& font, double width) {
    // An empty text still yields one empty line, so the Stack advances by a line height and the
    // blank keeps its place.
    if (text.isEmpty()) return {QString()};
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaks at a blank when it can, otherwise inside a word, so a word wider than the column is
    // cut rather than overflowing.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Trimming drops the blank left at a break, which would otherwise push right-aligned text
        // away from the edge.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// Pieces kept together on one page, placed from the block's own top.
struct Block {
    // Items in a block are positioned relative to the block's top; place() shifts them to where
    // the block lands on the page.
    double spaceBefore = 0;  // dropped at the top of a page
    double height = 0;
    QList<ReceiptItem> items;
};

// Stacks texts down a column.
class Stack {
public:
    Stack(double x, double width) : _x(x), _width(width) {}

    // Returns the height it took.
    double text(const QString& text, const QFont& font, Qt::Alignment alignment = Qt::AlignLeft,
                const QColor& color = Qt::black) {
        // Each wrapped line takes one lineSpacing of the font, and its rect spans the full column
        // width so alignment works inside it.
        const double lineHeight = QFontMetricsF(font).lineSpacing();
        const double top = _y;
        for (const QString& line : wrapped(text, font, _width)) {
            _items.append({.kind = ReceiptItem::Kind::Text,
                           .rect = QRectF(_x, _y, _width, lineHeight),
                           .text = line,
                           .font = font,
                           .color = color,
                           .alignment = alignment});
            _y += lineHeight;
        }
        // The height is the number of wrapped lines × lineSpacing.
        return _y - top;
    }
    void gap(double height) { _y += height; }
    void rule() {
        // A 0.75 pt grey bar 4 pt below the current y; the stack then moves down 9 pt, leaving
        // about 4 pt below the bar.
        _items.append({.kind = ReceiptItem::Kind::Rule,
                       .rect = QRectF(_x, _y + 4, _width, 0.75),
                       .color = QColor(0x9E, 0x9E, 0x9E)});
        _y += 9;
    }
    // `left` and `right` at the two ends of one line, or one under the other when they do not fit.
    void ends(const QString& left, const QString& right, const QFont& font) {
        // Both texts fit on one row when their widths plus a 12 pt gap stay within the column. The
        // right text is drawn first, then y steps back one line so the left text lands on the same
        // row.
        if (textWidth(left, font) + textWidth(right, font) + 12 <= _width) {
            text(right, font, Qt::AlignRight);
            _y -= QFontMetricsF(font).lineSpacing();
            text(left, font);
        } else {
            text(left, font);
            text(right, font, Qt::AlignRight);
        }
    }
    void add(ReceiptItem item) { _items.append(std::move(item)); }
    void moveTo(double y) { _y = y; }

    [[nodiscard]] double y() const { return _y; }
    // The block's height is the y reached, since every block starts at 0. y and the items are
    // reset, so the same Stack can build the next block.
    [[nodiscard]] Block block(double spaceBefore = 0) {
        Block block{spaceBefore, _y, std::move(_items)};
        _items.clear();
        _y = 0;
        return block;
    }
    // Unlike block(), y is kept, so callers read y() before or after this call for the column's
    // height.
    [[nodiscard]] QList<ReceiptItem> take() {
        QList<ReceiptItem> items = std::move(_items);
        _items.clear();
        return items;
    }

private:
    double _x;
    double _width;
    double _y = 0;
    QList<ReceiptItem> _items;
};

// The logo inside a square box, its proportions kept, centred.
ReceiptItem logoItem(const QImage& logo, const QRectF& box) {
    QSizeF size = logo.size();
    // For example, a 200×100 logo in an 80 pt box scales to 80×40 and is centred, 20 pt below the
    // box top.
    size.scale(box.size(), Qt::KeepAspectRatio);
    const QRectF rect(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                      size.height());
    return {.kind = ReceiptItem::Kind::Image, .rect = rect, .image = logo};
}

Block headerRow(const ReceiptContent& content, const Style& style, double left, double width) {
    const QFont nameFont = receiptFont(style.name, true);
    const QFont bodyFont = receiptFont(style.body);
    // Ticket: the logo is centred above the name, and its box plus 6 pt is reserved even when
    // there is no logo, so the texts sit at the same height either way.
    if (style.narrow) {
        Stack stack(left, width);
        if (!content.logo.isNull())
            stack.add(
                logoItem(content.logo, QRectF(left + (width - style.logo) / 2, 0, style.logo, style.logo)));
        stack.gap(style.logo + 6);
        stack.text(content.nameFirstLine, nameFont, Qt::AlignHCenter);
        if (!content.nameSecondLine.isEmpty()) stack.text(content.nameSecondLine, nameFont, Qt::AlignHCenter);
        stack.text(content.address, bodyFont, Qt::AlignHCenter);
        stack.text(content.phone, bodyFont, Qt::AlignHCenter);
        return stack.block();
    }
    // The name column is as wide as its widest text, at the right end of the row.
    const double columnWidth = std::min(
        width - style.logo - 16,
        std::max({textWidth(content.nameFirstLine, nameFont), textWidth(content.nameSecondLine, nameFont),
                  textWidth(content.address, bodyFont), textWidth(content.phone, bodyFont)}) +
            1);
    Stack column(left + width - columnWidth, columnWidth);
    column.text(content.nameFirstLine, nameFont, Qt::AlignLeft);
    // Only the first name line is left-aligned in the column; the rest hug the right edge.
    column.text(content.nameSecondLine, nameFont, Qt::AlignRight);
    column.text(content.address, bodyFont, Qt::AlignRight);
    column.text(content.phone, bodyFont, Qt::AlignRight);
    const double columnHeight = column.y();
    const double height = std::max(style.logo, columnHeight);
    QList<ReceiptItem> items = column.take();
    // The column is centred on the row height. For example, with an 80 pt logo and a 60 pt column,
    // the column moves down 10 pt.
    for (ReceiptItem& item : items) item.rect.translate(0, (height - columnHeight) / 2);
    if (!content.logo.isNull())
        items.prepend(
            logoItem(content.logo, QRectF(left, (height - style.logo) / 2, style.logo, style.logo)));
    return {0, height, items};
}

Block orderLine(const ReceiptLine& line, const Style& style, double left, double width) {
    const QFont bold = receiptFont(style.line, true);
    const QFont plain = receiptFont(style.line);
    const double amountWidth = textWidth(line.amount, bold) + 1;
    // The text column keeps at least half the width. For example, with a width of 515 and an
    // amount of 90, it is max(257.5, 413) = 413, and the amount gets the remaining 102 minus the
    // gap.
    const double columnWidth = std::max(width / 2, width - amountWidth - 12);
    Stack column(left, columnWidth);
    column.text(line.category, bold);
    column.text(line.quantityAndMenu, plain);
    if (line.seats) column.text(*line.seats, plain);
    if (line.comment) column.text(*line.comment, plain);
    const double columnHeight = column.y();
    QList<ReceiptItem> items = column.take();

    // The amount sits at the right end, centred on the column's height.
    Stack amount(left + width - std::min(amountWidth, width - columnWidth),
                 std::min(amountWidth, width - columnWidth));
    const double amountHeight = amount.text(line.amount, bold, Qt::AlignRight);
    const double height = std::max(columnHeight, amountHeight);
    // The text column and the amount are each centred on the taller of the two, so a one-line
    // amount sits level with the middle of a multi-line item.
    for (ReceiptItem& item : items) item.rect.translate(0, (height - columnHeight) / 2);
    for (ReceiptItem item : amount.take()) {
        item.rect.translate(0, (height - amountHeight) / 2);
        items.append(std::move(item));
    }
    return {style.rowGap, height, items};
}

// The header block has no space before it, the sections get 10 pt, and each order line and the
// totals get the format's rowGap.
QList<Block> blocks(const ReceiptContent& content, const Style& style) {
    const double left = style.margin;
    const double width = style.page.width() - 2 * style.margin;
    const QFont body = receiptFont(style.body);
    const QFont bodyBold = receiptFont(style.body, true);
    QList<Block> blocks{headerRow(content, style, left, width)};

    Stack stack(left, width);
    stack.text(content.heading, receiptFont(style.heading, true), Qt::AlignHCenter, content.headingColor);
    stack.rule();
    stack.text(content.orderLine, bodyBold);
    stack.text(content.dateLine, body);
    blocks.append(stack.block(10));

    if (content.client) {
        stack.text(QStringLiteral("Client"), bodyBold);
        stack.ends(content.client->name, content.client->phone, body);
        blocks.append(stack.block(10));
    }
    if (content.bus) {
        stack.text(content.bus->title, bodyBold);
        stack.ends(content.bus->company, content.bus->vehicle, body);
        stack.text(content.bus->collector, body);
        stack.text(content.bus->route, body);
        blocks.append(stack.block(10));
    }
    stack.text(QStringLiteral("Menus achetés:"), bodyBold);
    blocks.append(stack.block(10));

    for (const ReceiptLine& line : content.lines) blocks.append(orderLine(line, style, left, width));

    // The totals block starts 4 pt down from its own top, so the rule sits apart from the last
    // order line.
    stack.gap(4);
    stack.rule();
    stack.text(content.total, bodyBold, Qt::AlignRight);
    stack.gap(5);
    stack.text(content.paid, bodyBold, Qt::AlignRight);
    blocks.append(stack.block(style.rowGap));
    return blocks;
}

void place(ReceiptPage& page, const Block& block, double top) {
    // Items are copied by value so the block stays unchanged; layoutReceipt iterates its blocks
    // only once.
    for (ReceiptItem item : block.items) {
        item.rect.translate(0, top);
        page.items.append(std::move(item));
    }
}

void numberPages(QList<ReceiptPage>& pages, const Style& style) {
    // A single page gets no page number.
    if (pages.size() < 2) return;
    const QFont font = receiptFont(style.body - 2);
    const double height = QFontMetricsF(font).lineSpacing();
    for (int index = 0; index < pages.size(); ++index) {
        ReceiptPage& page = pages[index];
        // The footer's bottom sits half a margin above the page's lower edge, for example 20 pt on
        // A4.
        page.items.append({.kind = ReceiptItem::Kind::Text,
                           .rect = QRectF(style.margin, page.size.height() - style.margin / 2 - height,
                                          page.size.width() - 2 * style.margin, height),
                           .text = QStringLiteral("Page %1 / %2").arg(index + 1).arg(pages.size()),
                           .font = font,
                           .color = QColor(0x61, 0x61, 0x61),
                           .alignment = Qt::AlignHCenter});
    }
}

}  // namespace

QString formatName(ReceiptFormat format) {
    return format == ReceiptFormat::Ticket80 ? QStringLiteral("Ticket 80 mm") : QStringLiteral("A4");
}

QList<ReceiptPage> layoutReceipt(const ReceiptContent& content, ReceiptFormat format) {
    const Style style = styleOf(format);
    const QList<Block> all = blocks(content, style);
    // A page height of zero or less marks the till roll format.
    if (style.page.height() <= 0) {
        // One page as long as the content: a till roll has no page breaks.
        ReceiptPage page{style.page, {}};
        double y = style.margin;
        for (const Block& block : all) {
            // No spacing above the first block; the page height is the content plus the top and
            // bottom margins.
            y += page.items.isEmpty() ? 0 : block.spaceBefore;
            place(page, block, y);
            y += block.height;
        }
        page.size.setHeight(y + style.margin);
        return {page};
    }
    QList<ReceiptPage> pages{ReceiptPage{style.page, {}}};
    const double bottom = style.page.height() - style.margin;
    double y = style.margin;
    bool pageEmpty = true;
    for (const Block& block : all) {
        double before = pageEmpty ? 0 : block.spaceBefore;
        // A block that does not fit goes whole to the next page, unless it already stands alone there.
        if (!pageEmpty && y + before + block.height > bottom) {
            pages.append(ReceiptPage{style.page, {}});
            y = style.margin;
            // The space before a block is dropped at the top of a new page, as it is on the first
            // page.
            before = 0;
        }
        place(pages.last(), block, y + before);
        y += before + block.height;
        pageEmpty = false;
    }
    numberPages(pages, style);
    return pages;
}

void paintReceiptPage(QPainter& painter, const ReceiptPage& page) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const ReceiptItem& item : page.items) {
        switch (item.kind) {
            case ReceiptItem::Kind::Text:
                painter.setFont(item.font);
                painter.setPen(item.color);
                // Each item is one line already broken by wrapped(), so it is drawn single-line
                // and centred vertically in its rect.
                painter.drawText(item.rect, (item.alignment | Qt::AlignVCenter).toInt() | Qt::TextSingleLine,
                                 item.text);
                break;
            case ReceiptItem::Kind::Image:
                painter.drawImage(item.rect, item.image);
                break;
            case ReceiptItem::Kind::Rule:
                painter.fillRect(item.rect, item.color);
                break;
        }
    }
}

}  // namespace receipt
