#include "app/app_images.h"

#include <QIcon>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

QPixmap Logo(const QString &baseName, QSize size, qreal devicePixelRatio)
{
    // One drawing per common ratio: a ratio between two is served by scaling the larger
    // down, which blurs the small words of the logo.
    QIcon icon;
    for (const QString &suffix : {u""_s, u"@1.33x"_s, u"@1.5x"_s, u"@2x"_s})
        icon.addFile(u":/logo/"_s + baseName + suffix + u".png"_s);
    return icon.pixmap(size, devicePixelRatio);
}

} // namespace

QPixmap DrawerLogo(qreal devicePixelRatio)
{
    return Logo(u"drawer_logo"_s, {145, 70}, devicePixelRatio);
}

QPixmap AboutLogo(qreal devicePixelRatio)
{
    return Logo(u"about_logo"_s, {144, 46}, devicePixelRatio);
}

QIcon DetailsIcon()
{
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(24, 24) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x3a, 0x44, 0x4c));
        for (const int y : {6, 11, 16}) {
            painter.drawEllipse(QRectF(3, y, 3, 3));
            painter.drawRoundedRect(QRectF(8.5, y + 0.25, 13, 2.5), 1.2, 1.2);
        }
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
