#pragma once
// Small drawing controls shared by the panels; internal to the panels library.

#include <QColor>
#include <QRect>
#include <QRectF>
#include <QWidget>

namespace tdc::panels {

inline constexpr QRgb kSilver = 0xFFC0C0C0;
inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kBlack = 0xFF000000;
inline constexpr QRgb kRed = 0xFFFF0000;

// Whole-pixel rectangle of a rectangle in device-independent units; edges are
// rounded, not sizes, so that neighbours meet without gaps or overlaps.
inline QRect PixelRect(const QRectF &r)
{
    const int left = qRound(r.left());
    const int top = qRound(r.top());
    return QRect(left, top, qRound(r.right()) - left, qRound(r.bottom()) - top);
}

// Font sizes are in device-independent units, like every other size of a panel: text
// of size 13 is 13 units high, so that it fits the 22-unit rows and the column widths
// the panels are laid out with, whatever the device's logical DPI.
inline qreal PointSize(float nUnits, const QPaintDevice *aDevice)
{
    return qreal(nUnits) * 72.0 / aDevice->logicalDpiY();
}

// A filled rectangle that draws a one-unit stroke along the chosen sides only.
class TcvRectangle final : public QWidget
{
public:
    explicit TcvRectangle(QWidget *aParent);

    QColor Fill() const { return FFill; }
    void SetFill(const QColor &c);
    QColor Stroke() const { return FStroke; }
    void SetStroke(const QColor &c);
    Qt::Edges Sides() const { return FSides; }
    void SetSides(Qt::Edges e);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor FFill = QColor::fromRgb(kWhite);
    QColor FStroke = QColor::fromRgb(kSilver);
    Qt::Edges FSides;
};

// Draws the stroke of the given sides inside r (the stroke lies on the edge pixels).
void DrawSides(class QPainter &p, const QRect &r, Qt::Edges sides, const QColor &stroke);

} // namespace tdc::panels
