// The panel base (title band, root, position) and the message panel.

#include "panel_test_helpers.h"

#include "panels/report_grid.h"
#include "panels/report_message.h"

#include <QImage>
#include <QLabel>
#include <QTest>

#include <algorithm>

class tst_ReportMessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void base_titleBandAndRoot_data();
    void base_titleBandAndRoot();
    void sizes_data();
    void sizes();
    void lineHeight_writesBaseAndReadsScaled();
    void lines_stackInOrderWithTheirColours();
    void longLine_wrapsWithoutBeingCut();
    void title_isKeptButNeverShown();
    void shownTitle_standsAboveTheLines();
    void destruction_removesWidgets();
};

void tst_ReportMessage::base_titleBandAndRoot_data()
{
    QTest::addColumn<float>("scale");
    QTest::newRow("1") << 1.0f;
    QTest::newRow("2") << 2.0f;
}

// Lengths scale but the position does not: at scale 2 the band is 80 high and its label 78, while
// the root still stands at 10, 123.
void tst_ReportMessage::base_titleBandAndRoot()
{
    QFETCH(float, scale);
    auto page = MakePage();
    // A grid stands for any panel that shows its title band.
    TcvReportGrid panel(page.get(), 1);
    panel.SetTitle(QStringLiteral("Hourly Sales"));
    panel.SetScaleFactor(scale);
    panel.SetTop(123);

    QWidget *root = panel.MainLayout();
    QCOMPARE(root->parentWidget(), page.get());
    QCOMPARE(root->pos(), QPoint(10, 123)); // the left position is not scaled
    // A grid takes the pointer: its cells, its selection and its sideways scroll bar.
    QVERIFY(!root->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(panel.Top(), 123.0f);
    QCOMPARE(panel.ScaleFactor(), scale);

    const int width = qRound(panel.Width());
    QCOMPARE(panel.TitleRect()->geometry(), QRect(0, 0, width, qRound(40 * scale)));
    QLabel *title = panel.TitleLabel();
    QCOMPARE(title->text(), QStringLiteral("Hourly Sales"));
    QCOMPARE(title->textFormat(), Qt::PlainText);
    // Filling the band less a bottom margin of 2 units that does not scale.
    QCOMPARE(title->geometry(), QRect(0, 0, width, qRound(40 * scale) - 2));
    QCOMPARE(title->alignment(), Qt::AlignLeft | Qt::AlignBottom);
    QVERIFY(title->font().bold());
    QCOMPARE(FontUnits(title), 13.0 * scale);
    QCOMPARE(title->palette().color(QPalette::WindowText), QColor(Qt::black));

    // A width that is set counts as final and is not multiplied: in the scale 2 row it stays 333,
    // not 666, and the title band follows at once.
    panel.SetWidth(333);
    QCOMPARE(panel.Width(), 333.0f);
    QCOMPARE(panel.TitleRect()->width(), 333);
}

void tst_ReportMessage::sizes_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<bool>("rescaled"); // built at scale 1, re-scaled after the lines
    QTest::addColumn<int>("lines");
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");

    // Values must have exactly the type of their column, hence the f suffixes: a plain 500.0 is a
    // double, which Qt Test refuses for a float column.
    QTest::newRow("no lines keeps the base height") << 1.0f << false << 0 << 500.0f << 100.0f;
    // Without lines the starting height of 100 is not scaled, though the width is: 500 * 2 = 1000.
    QTest::newRow("no lines, built at 2") << 2.0f << false << 0 << 1000.0f << 100.0f;
    // A re-scale works the height out again from the lines, and no lines add up to 0, so the
    // starting 100 is lost.
    QTest::newRow("no lines, re-scaled") << 1.0f << true << 0 << 500.0f << 0.0f;
    QTest::newRow("three lines") << 1.0f << false << 3 << 500.0f << 66.0f;
    QTest::newRow("three lines at 1.5") << 1.5f << false << 3 << 750.0f << 99.0f;
    // The same numbers as the row above: 3 lines * 22 * 1.5 = 99. Building at a scale and changing
    // to it later must give the same layout.
    QTest::newRow("three lines re-scaled to 1.5") << 1.5f << true << 3 << 750.0f << 99.0f;
}

void tst_ReportMessage::sizes()
{
    QFETCH(float, scale);
    QFETCH(bool, rescaled);
    QFETCH(int, lines);
    QFETCH(float, width);
    QFETCH(float, height);

    auto page = MakePage();
    // The re-scaled rows start at 1 so that the SetScaleFactor call below is a real change made to
    // lines that already exist.
    TcvReportMessage message(page.get(), rescaled ? 1 : scale);
    for (int i = 0; i < lines; ++i)
        message.AddLine(QStringLiteral("Store %1 has not sent information for 2 hours.").arg(i),
                        TReportMessageStyle::rmsRed);
    if (rescaled)
        message.SetScaleFactor(scale);

    QCOMPARE(message.Width(), width);
    QCOMPARE(message.Height(), height);
    QCOMPARE(message.MainLayout()->size(), QSize(qRound(width), qRound(height)));
    QCOMPARE(message.MessageRect()->geometry(), QRect(0, 0, qRound(width), qRound(height)));
    // With no lines the loop body does not run, so those rows check only the panel's own size.
    for (QLabel *line : message.Lines()) {
        QCOMPARE(line->height(), qRound(22 * scale));
        QCOMPARE(FontUnits(line), 13.0 * scale);
    }
}

void tst_ReportMessage::lineHeight_writesBaseAndReadsScaled()
{
    auto page = MakePage();
    TcvReportMessage message(page.get(), 2);
    message.AddLine(QStringLiteral("one"), TReportMessageStyle::rmsNone);
    message.AddLine(QStringLiteral("two"), TReportMessageStyle::rmsNone);
    // The setter takes the height at scale 1 and the getter gives it scaled, so 30 reads back as
    // 60 here; passing a value from the getter to the setter would scale it twice.
    message.SetLineHeight(30);
    QCOMPARE(message.LineHeight(), 60.0f);
    // The panel's height already counts 2 lines * 60, although the labels themselves are still 44
    // high.
    QCOMPARE(message.Height(), 120.0f);
    // Existing lines keep their height until the next re-scale.
    QCOMPARE(message.Lines()[1]->geometry(), QRect(0, 44, 1000, 44));
    message.AddLine(QStringLiteral("three"), TReportMessageStyle::rmsNone);
    // The new line starts where the existing ones really end, 44 + 44 = 88, and is the first to
    // have the new height.
    QCOMPARE(message.Lines()[2]->geometry(), QRect(0, 88, 1000, 60));
    message.SetScaleFactor(1);
    QCOMPARE(message.LineHeight(), 30.0f);
    // The re-scale lays out every line afresh at 30, so the third starts at 2 * 30 = 60 and the
    // mixed heights are gone.
    QCOMPARE(message.Lines()[2]->geometry(), QRect(0, 60, 500, 30));
    QCOMPARE(message.Height(), 90.0f);
}

void tst_ReportMessage::lines_stackInOrderWithTheirColours()
{
    auto page = MakePage();
    TcvReportMessage message(page.get(), 1);
    message.AddLine(QStringLiteral("late"), TReportMessageStyle::rmsRed);
    message.AddLine(QStringLiteral("<b>plain</b>"), TReportMessageStyle::rmsNone);
    const QList<QLabel *> &lines = message.Lines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0]->text(), QStringLiteral("late"));
    // The colour that is drawn, not only the one that is set.
    const auto inkOf = [](QLabel *label) {
        // Finds the first pixel that is clearly ink. Pure red is as bright as white (value 255),
        // so brightness alone would miss it and saturation is tested too; pale edge pixels pass
        // neither test. White comes back when nothing was drawn.
        const QImage image = label->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor c = image.pixelColor(x, y); c.value() < 200 || c.saturation() > 100)
                    return c.saturation() > 100 ? QColor(Qt::red) : QColor(Qt::black);
        return QColor(Qt::white);
    };
    QCOMPARE(inkOf(lines[0]), QColor(Qt::red));
    QCOMPARE(inkOf(lines[1]), QColor(Qt::black));
    QCOMPARE(lines[0]->geometry(), QRect(0, 0, 500, 22));
    QCOMPARE(lines[1]->geometry(), QRect(0, 22, 500, 22));
    // Tests one bit, since the alignment may hold other flags as well.
    QVERIFY(lines[0]->alignment() & Qt::AlignTop);
    // Texts come from store data and are never read as markup.
    QCOMPARE(lines[1]->textFormat(), Qt::PlainText);
    // isHidden tells of the widget's own state; isVisible would also be false as long as the page
    // is not on screen.
    QVERIFY(!message.MessageRect()->isHidden());
}

void tst_ReportMessage::longLine_wrapsWithoutBeingCut()
{
    auto page = MakePage();
    TcvReportMessage message(page.get(), 1);
    message.AddLine(QStringLiteral("Harborside Grill & Oyster Bar at the Old Ferry Terminal, Pier 39 has not sent "
                                   "information for 3 hours."),
                    TReportMessageStyle::rmsRed);
    message.AddLine(QStringLiteral("Midtown has not sent information for 2 hours."), TReportMessageStyle::rmsRed);
    const QList<QLabel *> &lines = message.Lines();
    const int wrapped = lines[0]->heightForWidth(500);
    // Guards the test itself: with a font so narrow that the text fits one line, the checks below
    // would prove nothing about wrapping.
    QVERIFY2(wrapped > 22, "the test line must need two lines at this width");
    QCOMPARE(lines[0]->geometry(), QRect(0, 0, 500, wrapped));
    QCOMPARE(lines[1]->geometry(), QRect(0, wrapped, 500, 22));
    // The height is the sum of the real line heights, not the line count * 22.
    QCOMPARE(message.Height(), float(wrapped + 22));
    // Re-scaled: the wider panel may need fewer lines, and the height follows.
    message.SetScaleFactor(2);
    // Must be asked after the re-scale, because the answer depends on the label's new font. The
    // floor of 44 is one line at scale 2, which holds if the text now fits on one line.
    const int wrappedAt2 = std::max(44, lines[0]->heightForWidth(1000));
    QCOMPARE(lines[0]->height(), wrappedAt2);
    QCOMPARE(message.Height(), float(wrappedAt2 + 44));
}

void tst_ReportMessage::title_isKeptButNeverShown()
{
    auto page = MakePage();
    TcvReportMessage message(page.get(), 1);
    message.SetTitle(QStringLiteral("hidden"));
    QCOMPARE(message.Title(), QStringLiteral("hidden"));
    QVERIFY(message.TitleRect()->isHidden());
    // A re-scale lays the panel out again, and that must not bring the band back or reserve its 40
    // units above the lines.
    message.SetScaleFactor(1.5);
    QVERIFY(message.TitleRect()->isHidden());
    QCOMPARE(message.MessageRect()->y(), 0);
}

void tst_ReportMessage::shownTitle_standsAboveTheLines()
{
    auto page = MakePage();
    TcvReportMessage message(page.get(), 1);
    message.SetTitle(QStringLiteral("Hourly Order Count"));
    message.SetTitleShown(true);
    message.AddLine(QStringLiteral("why"), TReportMessageStyle::rmsRed);
    QVERIFY(!message.TitleRect()->isHidden());
    QCOMPARE(message.MessageRect()->y(), 40);
    // The band counts towards the height once it is shown: 40 + 22 = 62, and 80 + 44 = 124 after
    // the re-scale.
    QCOMPARE(message.Height(), 40.0f + 22);
    message.SetScaleFactor(2);
    QCOMPARE(message.MessageRect()->y(), 80);
    QCOMPARE(message.Height(), 80.0f + 44);
}

void tst_ReportMessage::destruction_removesWidgets()
{
    auto page = MakePage();
    {
        TcvReportMessage message(page.get(), 1);
        message.AddLine(QStringLiteral("one"), TReportMessageStyle::rmsRed);
        // Shows that there were widgets to remove; otherwise the empty list after the block would
        // prove nothing.
        QVERIFY(!page->findChildren<QLabel *>().isEmpty());
    }
    QVERIFY(page->findChildren<QWidget *>().isEmpty());

    auto message = std::make_unique<TcvReportMessage>(page.get(), 1);
    message->AddLine(QStringLiteral("one"), TReportMessageStyle::rmsRed);
    // The reverse order: the page deletes its child widgets first, so the panel's destructor runs
    // when they are already gone. There is nothing to compare; the test passes by not crashing.
    page.reset();
    message.reset();
}

QTEST_MAIN(tst_ReportMessage)
#include "tst_report_message.moc"
