/*
 * Places the legend's entries in columns at the right of an area or in rows at its bottom, and
 * paints them there. Both layouts store the font, measure with it and leave one rectangle per
 * entry, in entry order; painting pairs the two by index. A layout must therefore follow every
 * change of content before the next paint.
 */
#include "panels/chart_legend.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tdc::panels {

// Reads FFont, so a layout sets that first. With a font height of 16 a line is 20 high and a
// swatch 12; an entry's width is its swatch, one gap and its text rounded up.
qreal ChartLegend::Measure(std::vector<qreal> &widths)
{
    const QFontMetricsF fm(FFont);
    FLineHeight = std::ceil(fm.height() * 1.25);
    FSwatch = std::round(fm.height() * 0.75);
    const qreal gap = std::ceil(fm.averageCharWidth());
    widths.clear();
    for (const Entry &e : FEntries)
        widths.push_back(FSwatch + gap + std::ceil(fm.horizontalAdvance(e.text)));
    return gap;
}

qreal ChartLegend::Layout(const QRectF &aBounds, const QFont &aFont, qreal nPadding)
{
    // The scene must be told before FArea, the bounding rectangle, changes. The early return below
    // leaves no rectangles, so nothing is painted.
    prepareGeometryChange();
    FFont = aFont;
    FRects.clear();
    FArea = QRectF();
    if (FEntries.empty())
        return 0;
    std::vector<qreal> entryWidths;
    const qreal gap = Measure(entryWidths);
    const qreal titleHeight = FTitle.isEmpty() ? 0 : FLineHeight;
    const qreal available = aBounds.height() - 2 * nPadding - titleHeight;
    const auto n = qsizetype(FEntries.size());
    // At least one row, even when the height leaves no room. The columns are rounded up, then the
    // rows are reduced to even them out: 25 entries with room for 10 rows need 3 columns, which
    // then hold 9, 9 and 7.
    qsizetype rows = std::max<qsizetype>(1, qsizetype(available / FLineHeight));
    const qsizetype columns = (n + rows - 1) / rows;
    rows = (n + columns - 1) / columns;

    std::vector<qreal> columnWidths(size_t(columns), 0);
    for (qsizetype i = 0; i < n; ++i) {
        qreal &w = columnWidths[size_t(i / rows)];
        w = std::max(w, entryWidths[size_t(i)]);
    }
    qreal width = 2 * nPadding + 2 * gap * qreal(columns - 1);
    for (qreal w : columnWidths)
        width += w;
    // A title wider than all the columns together widens the legend.
    width = std::max(width, 2 * nPadding + std::ceil(QFontMetricsF(TitleFont()).horizontalAdvance(FTitle)));

    const qreal blockHeight = titleHeight + qreal(rows) * FLineHeight;
    const qreal left = aBounds.right() - width + nPadding;
    // Centred vertically, but a block too tall for the area starts at the top padding instead of
    // above it.
    const qreal top = aBounds.top() + std::max(nPadding, (aBounds.height() - blockHeight) / 2);
    FTitleRect = QRectF(left, top, width - 2 * nPadding, titleHeight);
    qreal x = left;
    for (qsizetype c = 0; c < columns; ++c) {
        for (qsizetype r = 0; r < rows && c * rows + r < n; ++r)
            FRects.emplace_back(x, top + titleHeight + qreal(r) * FLineHeight, columnWidths[size_t(c)], FLineHeight);
        x += columnWidths[size_t(c)] + 2 * gap;
    }
    FArea = QRectF(aBounds.right() - width, aBounds.top(), width, aBounds.height());
    return width;
}

qreal ChartLegend::LayoutBelow(const QRectF &aBounds, const QFont &aFont, qreal nPadding)
{
    prepareGeometryChange();
    FFont = aFont;
    FRects.clear();
    FArea = QRectF();
    if (FEntries.empty())
        return 0;
    std::vector<qreal> entryWidths;
    const qreal gap = Measure(entryWidths);
    const qreal room = std::max<qreal>(1, aBounds.width() - 2 * nPadding);
    const qreal column = std::min(room, *std::max_element(entryWidths.begin(), entryWidths.end()));
    const auto n = qsizetype(FEntries.size());
    // The last column needs no space after it, hence the extra 2 * gap: with room 400, gap 6 and
    // column 100, 412 / 112 gives 3 columns, which take 324. The clamp keeps at least one column
    // and no more than there are entries.
    const qsizetype columns = std::clamp<qsizetype>(qsizetype((room + 2 * gap) / (column + 2 * gap)), 1, n);
    const qsizetype rows = (n + columns - 1) / columns;
    const qreal titleHeight = FTitle.isEmpty() ? 0 : FLineHeight;
    const qreal height = 2 * nPadding + titleHeight + qreal(rows) * FLineHeight;
    const qreal left = aBounds.left() + nPadding;
    const qreal top = aBounds.bottom() - height + nPadding;
    FTitleRect = QRectF(left, top, room, titleHeight);
    // Row by row, as a line of text is read.
    for (qsizetype i = 0; i < n; ++i)
        FRects.emplace_back(left + qreal(i % columns) * (column + 2 * gap),
                            top + titleHeight + qreal(i / columns) * FLineHeight, column, FLineHeight);
    FArea = QRectF(aBounds.left(), aBounds.bottom() - height, aBounds.width(), height);
    return height;
}

void ChartLegend::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (FRects.empty())
        return;
    const QColor &text = FText;
    if (!FTitle.isEmpty()) {
        p->setFont(TitleFont());
        p->setPen(text);
        p->drawText(FTitleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    QFontMetricsF(TitleFont()).elidedText(FTitle, Qt::ElideRight, FTitleRect.width()));
    }
    p->setFont(FFont);
    const QFontMetricsF fm(FFont);
    const qreal gap = std::ceil(fm.averageCharWidth());
    for (size_t i = 0; i < FRects.size(); ++i) {
        const QRectF &r = FRects[i];
        const Entry &e = FEntries[i];
        const QRectF swatch(r.left(), r.center().y() - FSwatch / 2, FSwatch, FSwatch);
        // Tested first because filled is true by default. Dash lengths count in pen widths: a
        // swatch of 12 gives a pen of 2.4, with dashes of 3.6 and spaces of 2.4.
        if (e.dashed) {
            QPen pen(e.color, std::max<qreal>(1, FSwatch / 5), Qt::DashLine, Qt::FlatCap);
            pen.setDashPattern({1.5, 1});
            p->setPen(pen);
            p->drawLine(QLineF(swatch.left(), swatch.center().y(), swatch.right(), swatch.center().y()));
        } else if (e.filled) {
            p->fillRect(swatch, e.color);
        } else {
            p->setPen(FOutline);
            // Moved in by half a unit so that the outline's stroke stays inside the swatch.
            p->drawRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        p->setPen(text);
        const QRectF textRect = r.adjusted(FSwatch + gap, 0, 0, 0);
        // The extra unit keeps rounding from shortening a text that just fits its measured width.
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    fm.elidedText(e.text, Qt::ElideRight, textRect.width() + 1));
    }
}

// Derived from FFont on each call, so the title is measured and painted in the same bold font.
QFont ChartLegend::TitleFont() const
{
    QFont font = FFont;
    font.setBold(true);
    return font;
}

} // namespace tdc::panels
