#pragma once
// Small drawing controls shared by the panels; internal to the panels library.

#include "panels/scheme_colours.h"

#include <QColor>
#include <QLabel>
#include <QRect>
#include <QRectF>
#include <QWidget>

namespace tdc::panels {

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

// A rectangle in the page's colour that draws a one-unit rule along the chosen sides only.
class TcvRectangle final : public QWidget
{
public:
    explicit TcvRectangle(QWidget *aParent);

    Qt::Edges Sides() const { return FSides; }
    void SetSides(Qt::Edges e);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Qt::Edges FSides;
};

// A label in one of the scheme's text colours, that of the palette its parent paints in.
class TcvSchemeLabel final : public QLabel
{
public:
    using Role = QColor TcvSchemeColours::*;
    TcvSchemeLabel(QWidget *aParent, Role role);
    void SetRole(Role role);

protected:
    void changeEvent(QEvent *e) override;

private:
    void ApplyColour();
    Role FRole;
};

// Draws the stroke of the given sides inside r (the stroke lies on the edge pixels).
void DrawSides(class QPainter &p, const QRect &r, Qt::Edges sides, const QColor &stroke);

} // namespace tdc::panels
