#include "dashboard/refresh_icon.h"

#include "panels/scheme_colours.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

QIcon RefreshIcon()
{
    return SchemeIcon([](QPainter &painter, QIcon::Mode mode, const TcvSchemeColours &colours) {
        // An arc of 300 degrees ending in an arrowhead at its top.
        const QColor colour = mode == QIcon::Disabled ? colours.IconDisabled : colours.IconAccent;
        const QRectF circle(4.5, 4.5, 15, 15);
        painter.setPen(QPen(colour, 2.6, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(circle, 60 * 16, 290 * 16);

        // The head sits on the arc's end at 60 degrees and points on, clockwise.
        const qreal angle = 60.0 * M_PI / 180.0;
        const QPointF end(12 + 7.5 * std::cos(angle), 12 - 7.5 * std::sin(angle));
        const QPointF along(std::sin(angle), std::cos(angle));
        const QPointF across(-along.y(), along.x());
        QPainterPath head;
        head.moveTo(end + 3.8 * along);
        head.lineTo(end - 1.4 * along + 3.9 * across);
        head.lineTo(end - 1.4 * along - 3.9 * across);
        head.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPath(head);
    });
}
