/*
 * Paints rules and gives labels their scheme colours. The rectangle looks its colours up at each
 * paint, while a label keeps its colour in a palette of its own and has to set it again when its
 * role or palette changes.
 */
#include "panels/panel_controls.h"

#include <QEvent>
#include <QPainter>

namespace tdc::panels {

TcvRectangle::TcvRectangle(QWidget *aParent) : QWidget(aParent) {}

void TcvRectangle::SetSides(Qt::Edges e)
{
    FSides = e;
    update();
}

void TcvRectangle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TcvSchemeColours &colours = SchemeColours(palette());
    p.fillRect(rect(), colours.Page);
    DrawSides(p, rect(), FSides, colours.Rule);
}

TcvSchemeLabel::TcvSchemeLabel(QWidget *aParent, Role role) : QLabel(aParent), FRole(role)
{
    ApplyColour();
}

void TcvSchemeLabel::SetRole(Role role)
{
    FRole = role;
    ApplyColour();
}

void TcvSchemeLabel::changeEvent(QEvent *e)
{
    QLabel::changeEvent(e);
    if (e->type() == QEvent::PaletteChange)
        ApplyColour();
}

void TcvSchemeLabel::ApplyColour()
{
    // The parent's palette decides: the label's own holds the colour it was given.
    const QColor colour = SchemeColours(parentWidget() ? parentWidget()->palette() : palette()).*FRole;
    // setPalette() below raises another PaletteChange, which leads back here through
    // changeEvent(); this test ends the loop once the colour is in place.
    if (testAttribute(Qt::WA_SetPalette) && palette().color(QPalette::WindowText) == colour)
        return;
    QPalette own;
    own.setColor(QPalette::WindowText, colour);
    setPalette(own);
}

void DrawSides(QPainter &p, const QRect &r, Qt::Edges sides, const QColor &stroke)
{
    if (!sides || r.isEmpty())
        return;
    if (sides & Qt::TopEdge)
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), stroke);
    // bottom() is top + height - 1, so the rule stays inside r: top 0 and height 22 put it on row
    // 21. right() works likewise.
    if (sides & Qt::BottomEdge)
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), stroke);
    if (sides & Qt::LeftEdge)
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), stroke);
    if (sides & Qt::RightEdge)
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), stroke);
}

} // namespace tdc::panels
