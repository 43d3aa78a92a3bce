// Draws the product logo PNGs kept beside this file. Run it again after changing the
// drawing: draw_logos <folder>  (QT_QPA_PLATFORM=offscreen works without a display).

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The mark: a rounded teal tile with three rising bars and a trend line.
void drawMark(QPainter &p, const QRectF &tile)
{
    // The mark is laid out on a grid of 40 units, taken from the width alone, so the tile must be
    // square. A tile of 36 gives u = 0.9 and a corner radius of 7.2.
    const qreal u = tile.width() / 40.0;
    QPainterPath rounded;
    rounded.addRoundedRect(tile, 8 * u, 8 * u);
    QLinearGradient fill(tile.topLeft(), tile.bottomRight());
    fill.setColorAt(0, QColor(0x22, 0xa0, 0x98));
    fill.setColorAt(1, QColor(0x14, 0x6b, 0x72));
    p.fillPath(rounded, fill);

    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const qreal base = tile.top() + 32 * u;
    const qreal heights[] = {9, 15, 21};
    for (int i = 0; i < 3; ++i) {
        // Y grows downwards, so a bar's top is the base less its height. The bars span units 8 to
        // 14, 17 to 23 and 26 to 32, which leaves 8 units free on either side.
        const QRectF bar(tile.left() + (8 + i * 9) * u, base - heights[i] * u, 6 * u, heights[i] * u);
        p.drawRoundedRect(bar, 1.2 * u, 1.2 * u);
    }
    QPainterPath trend;
    trend.moveTo(tile.left() + 7 * u, tile.top() + 17 * u);
    trend.lineTo(tile.left() + 17 * u, tile.top() + 12 * u);
    trend.lineTo(tile.left() + 23 * u, tile.top() + 14 * u);
    trend.lineTo(tile.left() + 33 * u, tile.top() + 6 * u);
    // Without this the white brush would fill the area under the open line.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xff, 0xd2, 0x4a), 2.2 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(trend);
}

// Centers name and subtitle as one block: sizes 16 and 12 with a gap of 2.4 make 30.4, so in a
// height of 70 the name starts at 35 - 15.2 = 19.8 and the subtitle at 38.2.
void drawWords(QPainter &p, const QRectF &area, qreal nameSize, qreal subSize)
{
    QFont name(u"DejaVu Sans"_s);
    name.setPixelSize(qRound(nameSize));
    name.setBold(true);
    QFont sub(u"DejaVu Sans"_s);
    sub.setPixelSize(qRound(subSize));

    const qreal gap = nameSize * 0.15;
    const qreal total = nameSize + gap + subSize;
    const qreal top = area.center().y() - total / 2;
    p.setFont(name);
    p.setPen(QColor(0x2b, 0x34, 0x3b));
    // Taller than the pixel size, since a line of text needs more than that and drawText() clips
    // at the rectangle.
    p.drawText(QRectF(area.left(), top, area.width(), nameSize * 1.25),
               Qt::AlignLeft | Qt::AlignTop, u"Tallymere"_s);
    p.setFont(sub);
    p.setPen(QColor(0x14, 0x7d, 0x80));
    p.drawText(QRectF(area.left(), top + nameSize + gap, area.width(), subSize * 1.3),
               Qt::AlignLeft | Qt::AlignTop, u"Dashboard"_s);
}

// Lays the logo out on a canvas of the logical size, drawn at the pixel size given.
QImage drawLogo(QSizeF logical, QSize pixels, qreal markSize, qreal nameSize, qreal subSize)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // From here on all coordinates are logical. The axes scale separately because pixel sizes are
    // whole: 193 / 145 is 1.331 across, 93 / 70 is 1.329 down.
    p.scale(pixels.width() / logical.width(), pixels.height() / logical.height());
    const qreal side = 5;
    // For a height of 70 and a mark of 36 the tile starts at y 17 and ends at x 41, so the words
    // begin at 49.
    const QRectF tile(side, (logical.height() - markSize) / 2, markSize, markSize);
    drawMark(p, tile);
    const qreal wordsLeft = tile.right() + 8;
    drawWords(p, QRectF(wordsLeft, 0, logical.width() - wordsLeft, logical.height()), nameSize, subSize);
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts and text drawing need the application object first.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_logos <folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    struct Variant
    {
        const char16_t *file;
        QSizeF logical;
        QSize pixels;
        qreal mark, name, sub;
    };
    // Each logo keeps one layout for its four pixel sizes, which are the logical size times the
    // factor, rounded: 145 * 1.5 = 217.5 becomes 218.
    const Variant variants[] = {
        {u"drawer_logo.png", {145, 70}, {145, 70}, 36, 16, 12},
        {u"drawer_logo@1.33x.png", {145, 70}, {193, 93}, 36, 16, 12},
        {u"drawer_logo@1.5x.png", {145, 70}, {218, 105}, 36, 16, 12},
        {u"drawer_logo@2x.png", {145, 70}, {290, 140}, 36, 16, 12},
        {u"about_logo.png", {144, 46}, {144, 46}, 34, 16, 11},
        {u"about_logo@1.33x.png", {144, 46}, {192, 61}, 34, 16, 11},
        {u"about_logo@1.5x.png", {144, 46}, {216, 69}, 34, 16, 11},
        {u"about_logo@2x.png", {144, 46}, {288, 92}, 34, 16, 11},
    };
    for (const Variant &v : variants) {
        const QString path = out.filePath(QString::fromUtf16(v.file));
        // The folder must exist, as save() does not create it. The first failure ends the run with
        // 1, and files written before it stay.
        if (!drawLogo(v.logical, v.pixels, v.mark, v.name, v.sub).save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
