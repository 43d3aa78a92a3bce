#include "panels/panel_controls.h"

#include <QPainter>

namespace tdc::panels {

TcvRectangle::TcvRectangle(QWidget *aParent) : QWidget(aParent) {}

void TcvRectangle::SetFill(const QColor &c)
{
    FFill = c;
    update();
}

void TcvRectangle::SetStroke(const QColor &c)
{
    FStroke = c;
    update();
}

void TcvRectangle::SetSides(Qt::Edges e)
{
    FSides = e;
    update();
}

void TcvRectangle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), FFill);
    DrawSides(p, rect(), FSides, FStroke);
}

void DrawSides(QPainter &p, const QRect &r, Qt::Edges sides, const QColor &stroke)
{
    if (!sides || r.isEmpty())
        return;
    if (sides & Qt::TopEdge)
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), stroke);
    if (sides & Qt::BottomEdge)
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), stroke);
    if (sides & Qt::LeftEdge)
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), stroke);
    if (sides & Qt::RightEdge)
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), stroke);
}

} // namespace tdc::panels
