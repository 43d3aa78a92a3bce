#pragma once
// The chart panel's legend. Internal to the graph's own files.

#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QRectF>
#include <QString>

#include <vector>

namespace tdc::panels {

// The chart's legend. The chart component's own legend stacks its entries in one
// column and cuts them off when they outgrow the chart's height (about 22 stores);
// this one fills as many columns as the entries need at the right of the chart, or as
// many rows as they need under it, so that every store (and the combined slice) stays
// readable.
class ChartLegend final : public QGraphicsItem
{
public:
    struct Entry
    {
        QString text;
        QColor color;
        bool filled = true; // an outline only: the entry is not drawn in the chart
        bool dashed = false; // a dashed line: a line drawn dashed in the chart
        QString key;        // the store the entry stands for; empty for none
        QString tip;        // what the text leaves out; empty for most
    };

    explicit ChartLegend(QGraphicsItem *aParent) : QGraphicsItem(aParent) {}

    const QString &Title() const { return FTitle; }
    const std::vector<Entry> &Entries() const { return FEntries; }
    const std::vector<QRectF> &EntryRects() const { return FRects; }

    void SetContent(const QString &sTitle, std::vector<Entry> entries)
    {
        FTitle = sTitle;
        FEntries = std::move(entries);
    }

    // Lays the entries out top to bottom, then left to right, at the right of aBounds;
    // returns the width taken (0 without entries).
    qreal Layout(const QRectF &aBounds, const QFont &aFont, qreal nPadding);
    // Lays the entries out left to right, then top to bottom, in columns as wide as the
    // widest entry, at the bottom of aBounds; returns the height taken (0 without
    // entries). An entry wider than aBounds is cut short with an ellipsis.
    qreal LayoutBelow(const QRectF &aBounds, const QFont &aFont, qreal nPadding);
    const QFont &Font() const { return FFont; }

    // Text and the outline of an entry not drawn; the series' colours stay as they are.
    void SetColours(const QColor &text, const QColor &outline)
    {
        FText = text;
        FOutline = outline;
        update();
    }

    // The entry at a point in the legend's coordinates; -1 for none.
    int EntryAt(const QPointF &aPoint) const
    {
        for (size_t i = 0; i < FRects.size(); ++i)
            if (FRects[i].contains(aPoint))
                return int(i);
        return -1;
    }

    QRectF boundingRect() const override { return FArea; }

    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override;

private:
    QFont TitleFont() const;
    // The line height, swatch and gap of FFont; the entries' widths.
    qreal Measure(std::vector<qreal> &widths);

    QString FTitle;
    std::vector<Entry> FEntries;
    std::vector<QRectF> FRects;
    QRectF FTitleRect;
    QRectF FArea;
    QFont FFont;
    qreal FLineHeight = 0;
    qreal FSwatch = 0;
    QColor FText = Qt::black;
    QColor FOutline = QColor::fromRgb(0xC0C0C0);
};

} // namespace tdc::panels
