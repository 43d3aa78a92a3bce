// Logos and the application icon at the common device pixel ratios: each is drawn for its
// ratio's own pixel size, so no ratio gets a blurred copy scaled from another one.

#include "app/app_images.h"
#include "app/desktop_integration.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// How far two drawings of the same picture are apart: the largest difference of one
// channel, premultiplied (so a nearly transparent pixel cannot weigh more than it shows);
// -1 when their pixel sizes differ. Machines round alpha blending differently by a unit
// or two, so drawings are compared with a small tolerance, never byte for byte; a copy
// resampled from another size differs by far more.
int ChannelDistance(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (x.size() != y.size())
        return -1;
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            worst = std::max({worst, std::abs(qAlpha(p[col]) - qAlpha(q[col])),
                              std::abs(qRed(p[col]) - qRed(q[col])),
                              std::abs(qGreen(p[col]) - qGreen(q[col])),
                              std::abs(qBlue(p[col]) - qBlue(q[col]))});
        }
    }
    return worst;
}

bool IsBlank(const QImage &image)
{
    const QImage x = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = x.pixel(0, 0);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if (x.pixel(col, row) != first)
                return false;
    return true;
}

constexpr int kTolerance = 4;

} // namespace

class tst_HighDpi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void logos_data();
    void logos();
    void applicationIcon_data();
    void applicationIcon();
};

void tst_HighDpi::logos_data()
{
    QTest::addColumn<bool>("drawer"); // false: the about screen's logo
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("file");

    for (const bool drawer : {true, false}) {
        const QString base = drawer ? u":/logo/drawer_logo"_s : u":/logo/about_logo"_s;
        const char *name = drawer ? "drawer" : "about";
        QTest::addRow("%s at 1", name) << drawer << 1.0 << base + u".png"_s;
        QTest::addRow("%s at 1.33", name) << drawer << 1.33 << base + u"@1.33x.png"_s;
        QTest::addRow("%s at 1.5", name) << drawer << 1.5 << base + u"@1.5x.png"_s;
        QTest::addRow("%s at 2", name) << drawer << 2.0 << base + u"@2x.png"_s;
    }
}

void tst_HighDpi::logos()
{
    QFETCH(bool, drawer);
    QFETCH(qreal, ratio);
    QFETCH(QString, file);

    const QPixmap logo = drawer ? DrawerLogo(ratio) : AboutLogo(ratio);
    const QImage drawn(file);
    QVERIFY(!drawn.isNull());
    QCOMPARE(logo.deviceIndependentSize().toSize(), drawer ? QSize(145, 70) : QSize(144, 46));
    QCOMPARE(logo.devicePixelRatio(), ratio);
    QVERIFY(!IsBlank(logo.toImage()));
    // That ratio's own drawing, not a copy resampled from a larger one.
    const int distance = ChannelDistance(logo.toImage(), drawn);
    QVERIFY2(distance >= 0 && distance <= kTolerance, qPrintable(u"channel distance %1"_s.arg(distance)));
}

void tst_HighDpi::applicationIcon_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("drawnSize");

    QTest::newRow("16 at 1") << 16 << 1.0 << 16;
    QTest::newRow("16 at 2") << 16 << 2.0 << 32;
    QTest::newRow("32 at 1.5") << 32 << 1.5 << 48;
    QTest::newRow("32 at 2") << 32 << 2.0 << 64;
    QTest::newRow("128 at 2") << 128 << 2.0 << 256;
}

void tst_HighDpi::applicationIcon()
{
    QFETCH(int, size);
    QFETCH(qreal, ratio);
    QFETCH(int, drawnSize);

    const QPixmap pixmap = ApplicationIcon().pixmap(QSize(size, size), ratio);
    const QImage drawn(u":/icon/%1/"_s.arg(drawnSize) + ApplicationId() + u".png"_s);
    QVERIFY(!drawn.isNull());
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    QCOMPARE(pixmap.size(), QSize(drawnSize, drawnSize));
    QVERIFY(!IsBlank(pixmap.toImage()));
    const int distance = ChannelDistance(pixmap.toImage(), drawn);
    QVERIFY2(distance >= 0 && distance <= kTolerance, qPrintable(u"channel distance %1"_s.arg(distance)));
}

QTEST_MAIN(tst_HighDpi)
#include "tst_high_dpi.moc"
