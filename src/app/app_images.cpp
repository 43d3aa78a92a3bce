#include "app/app_images.h"

#include "panels/scheme_colours.h"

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
    return SchemeIcon([](QPainter &painter, QIcon::Mode, const TcvSchemeColours &colours) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.Icon);
        for (const int y : {6, 11, 16}) {
            painter.drawEllipse(QRectF(3, y, 3, 3));
            painter.drawRoundedRect(QRectF(8.5, y + 0.25, 13, 2.5), 1.2, 1.2);
        }
    });
}
