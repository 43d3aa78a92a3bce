// Logos and the application icon at the common device pixel ratios: each is drawn for its
// ratio's own pixel size, so no ratio gets a blurred copy scaled from another one.

#include "app/app_images.h"
#include "app/desktop_integration.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The pixels alone, whatever ratio the pixmap or the file name ("@2x") gives them.
QImage Pixels(const QImage &image)
{
    QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    pixels.setDevicePixelRatio(1);
    return pixels;
}

QImage Pixels(const QPixmap &pixmap)
{
    return Pixels(pixmap.toImage());
}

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
    // The very pixels of that ratio's drawing, not a copy resampled from a larger one.
    QCOMPARE(Pixels(logo), Pixels(drawn));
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
    QCOMPARE(Pixels(pixmap), Pixels(drawn));
}

QTEST_MAIN(tst_HighDpi)
#include "tst_high_dpi.moc"
