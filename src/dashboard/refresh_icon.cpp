#include "dashboard/refresh_icon.h"

#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

class RefreshIconEngine : public QIconEngine
{
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // Drawn on a 24-unit grid: an arc of 300 degrees ending in an arrowhead at its top.
        const qreal side = std::min(rect.width(), rect.height());
        const qreal unit = side / 24.0;
        const QPointF origin(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        const QColor colour = mode == QIcon::Disabled ? QColor(0xa8, 0xae, 0xb3) : QColor(0x1f, 0x7a, 0xc4);

        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(origin);
        painter->scale(unit, unit);
        const QRectF circle(4.5, 4.5, 15, 15);
        painter->setPen(QPen(colour, 2.6, Qt::SolidLine, Qt::RoundCap));
        painter->setBrush(Qt::NoBrush);
        painter->drawArc(circle, 60 * 16, 290 * 16);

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
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawPath(head);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new RefreshIconEngine; }
};

} // namespace

QIcon RefreshIcon()
{
    return QIcon(new RefreshIconEngine);
}
