// The colours the program paints itself: text contrast of the dark and high-contrast forms,
// panels that follow the palette they are painted in, and light painting for files.

#include "panel_test_helpers.h"

#include "panels/report_graph.h"
#include "panels/report_grid.h"
#include "panels/report_message.h"
#include "panels/scheme_colours.h"

#include <QAbstractAxis>
#include <QChart>
#include <QLabel>
#include <QLineSeries>
#include <QTest>

#include <cmath>

namespace {

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. Each sRGB channel is
// made linear before it is weighted, and green counts most. Alpha is not looked at, so the colours
// are taken as opaque.
double Luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The WCAG contrast ratio, from 1 for equal colours to 21 for black and white: (1 + 0.05) / (0 +
// 0.05). Taking the larger luminance first makes the order of the arguments irrelevant, and the
// 0.05 keeps black from dividing by zero.
double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette DarkPalette(bool boHighContrast = false)
{
    QPalette palette;
    palette.setColor(QPalette::Window, boHighContrast ? Qt::black : QColor(0x2b2b2e));
    palette.setColor(QPalette::WindowText, boHighContrast ? Qt::white : QColor(0xe6e6e6));
    palette.setColor(QPalette::Base, boHighContrast ? Qt::black : QColor(0x1f1f22));
    palette.setColor(QPalette::Text, boHighContrast ? Qt::white : QColor(0xe6e6e6));
    // In the high-contrast form Mid is as strong as the text, while in the plain dark form it
    // stays close to the window colour.
    palette.setColor(QPalette::Mid, boHighContrast ? Qt::white : QColor(0x2f2f33));
    return palette;
}

using Role = QColor TcvSchemeColours::*;

} // namespace

// Lets a test row carry a pointer to a colour member. It stands outside the namespace because the
// macro specialises a Qt template.
Q_DECLARE_METATYPE(Role)

class tst_SchemeColours : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textContrast_data();
    void textContrast();
    void schemeOfPalette_data();
    void schemeOfPalette();
    void panels_followTheirPalette();
    void lightPainting_thenAsBefore();
};

// Makes 23 rows: 3 schemes * 6 pairs, and 5 light pairs without the notice. A row names its
// colours by member, so one list of pairs serves every scheme.
void tst_SchemeColours::textContrast_data()
{
    QTest::addColumn<const TcvSchemeColours *>("scheme");
    QTest::addColumn<Role>("text");
    QTest::addColumn<Role>("background");
    // The rows keep these pointers until the test runs, after this function has returned, so they
    // must point at the schemes the functions return by reference and not at local copies.
    const std::pair<const char *, const TcvSchemeColours *> schemes[] = {
        {"dark", &DarkSchemeColours()},
        {"high-contrast light", &HighContrastSchemeColours(false)},
        {"high-contrast dark", &HighContrastSchemeColours(true)}};
    const std::tuple<const char *, Role, Role> pairs[] = {
        {"text on page", &TcvSchemeColours::Text, &TcvSchemeColours::Page},
        {"text on header", &TcvSchemeColours::Text, &TcvSchemeColours::HeaderFill},
        {"text on tinted row", &TcvSchemeColours::Text, &TcvSchemeColours::TintedFill},
        {"notice on page", &TcvSchemeColours::Alert, &TcvSchemeColours::Page},
        {"secondary text on bar", &TcvSchemeColours::MutedText, &TcvSchemeColours::BarFill},
        {"banner", &TcvSchemeColours::BannerText, &TcvSchemeColours::BannerFill}};
    // addRow formats and keeps the name, so it can be put together here for each pair.
    for (const auto &[schemeName, scheme] : schemes)
        for (const auto &[pairName, text, background] : pairs)
            QTest::addRow("%s: %s", schemeName, pairName) << scheme << text << background;
    // The light forms are the panels' long-standing colours; all but the red notice
    // (4.0:1 on white) reach the mark too.
    for (const auto &[pairName, text, background] : pairs)
        if (text != &TcvSchemeColours::Alert)
            QTest::addRow("light: %s", pairName) << &LightSchemeColours() << text << background;
}

void tst_SchemeColours::textContrast()
{
    QFETCH(const TcvSchemeColours *, scheme);
    QFETCH(Role, text);
    QFETCH(Role, background);
    const double ratio = Contrast(scheme->*text, scheme->*background);
    // 4.5 is the WCAG AA minimum for text of normal size. The message rounds to two places, so a
    // ratio of 4.497 fails and yet prints as 4.50.
    QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1")
                                          .arg((scheme->*text).name(), (scheme->*background).name())
                                          .arg(ratio, 0, 'f', 2)));
}

void tst_SchemeColours::schemeOfPalette_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<const TcvSchemeColours *>("expected");
    QTest::newRow("files' palette") << ExportPalette() << &LightSchemeColours();
    QTest::newRow("dark") << DarkPalette() << &DarkSchemeColours();
    QTest::newRow("high-contrast dark") << DarkPalette(true) << &HighContrastSchemeColours(true);
    QPalette highContrastLight = ExportPalette();
    // Mid is the only role that differs from the files' palette, so this row passes only if Mid
    // decides between the light and the high-contrast light scheme.
    highContrastLight.setColor(QPalette::Mid, Qt::black);
    QTest::newRow("high-contrast light") << highContrastLight << &HighContrastSchemeColours(false);
}

void tst_SchemeColours::schemeOfPalette()
{
    QFETCH(QPalette, palette);
    QFETCH(const TcvSchemeColours *, expected);
    // Compares addresses, not colours: the function must hand out the one shared scheme object,
    // and an equal copy would fail.
    QCOMPARE(&SchemeColours(palette), expected);
}

// A page turned dark takes every panel with it, and back, without building them anew:
// fills, rules, titles, notice lines, the chart's background and texts. The series keep
// their colours.
void tst_SchemeColours::panels_followTheirPalette()
{
    auto page = MakePage();
    TcvReportGrid grid(page.get(), 1);
    grid.SetRowCount(3);
    grid.AddColumn(QStringLiteral("Store"), 80, TcvDataType::cdtText, false);
    grid.AddColumn(QStringLiteral("Net Sales"), 100, TcvDataType::cdtDollar, false);
    grid.SetTitle(QStringLiteral("Sales"));
    TcvReportMessage notice(page.get(), 1);
    notice.AddLine(QStringLiteral("Harbor View has not sent information for 2 hours."), TReportMessageStyle::rmsRed);
    notice.AddLine(QStringLiteral("Plain"), TReportMessageStyle::rmsNone);
    notice.SetTop(300);
    TcvReportGraph graph(page.get(), 1);
    graph.SetTop(400);
    graph.SetXTitle(QStringLiteral("Time"));
    const int series = graph.AddSeries(QStringLiteral("Midtown"));
    graph.AddXY(series, QStringLiteral("10am"), 10, 100);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // Read before the first palette change, so that each pass compares with the colour the series
    // was given at the start.
    const QColor seriesColour = qobject_cast<QLineSeries *>(graph.Chart()->series().value(0))->pen().color();

    // Dark comes twice, so that the change is also tried from a page that has already been dark
    // and light again.
    for (const bool dark : {true, false, true}) {
        // Qt passes the palette on to child widgets and sends their change events within this
        // call, so the panels can be checked straight away.
        page->setPalette(dark ? DarkPalette() : ExportPalette());
        const TcvSchemeColours &c = dark ? DarkSchemeColours() : LightSchemeColours();
        // The column comes first, then the row: row 0 is the header, row 1 has the page's colour
        // and row 2 is tinted, which is why the grid needs three rows.
        QCOMPARE(grid.CellFill(0, 0), c.HeaderFill);
        QCOMPARE(grid.CellFill(0, 1), c.Page);
        QCOMPARE(grid.CellFill(1, 2), c.TintedFill);
        QCOMPARE(grid.CellStroke(), c.Rule);
        // The checks above ask the grid what it would use; this one reads what it really painted.
        const QImage shot = page->grab().toImage();
        // The cell's rectangle is in the grid's coordinates and the picture in the page's, so it
        // is moved by the grid's origin within the page.
        const QRect header = grid.VisibleCellRect(1, 0).translated(grid.GridLayout()->mapTo(page.get(), QPoint()));
        QCOMPARE(QColor(shot.pixel(header.left() + 4, header.center().y())), c.HeaderFill);
        QCOMPARE(grid.TitleLabel()->palette().color(QPalette::WindowText), c.Text);
        QCOMPARE(notice.Lines()[0]->palette().color(QPalette::WindowText), c.Alert);
        QCOMPARE(notice.Lines()[1]->palette().color(QPalette::WindowText), c.Text);
        QCOMPARE(graph.Chart()->backgroundBrush().color(), c.Page);
        QAbstractAxis *x = graph.Chart()->axes(Qt::Horizontal).value(0);
        // value(0) gives null for a chart without a horizontal axis, so this ends the test before
        // the pointer is used.
        QVERIFY(x);
        // In the light pass it is enough that the dark text colour has gone; the exact light
        // colour of the labels is not laid down here.
        if (dark)
            QCOMPARE(x->labelsBrush().color(), c.Text);
        else
            QVERIFY(x->labelsBrush().color() != DarkSchemeColours().Text);
        QCOMPARE(qobject_cast<QLineSeries *>(graph.Chart()->series().value(0))->pen().color(), seriesColour);
    }
}

// Files and paper are painted light from a dark window; then every widget has the
// palette it had: its own, or its parent's.
void tst_SchemeColours::lightPainting_thenAsBefore()
{
    auto page = MakePage();
    page->setPalette(DarkPalette());
    TcvReportGrid grid(page.get(), 1);
    grid.SetRowCount(2);
    grid.AddColumn(QStringLiteral("Store"), 80, TcvDataType::cdtText, false);
    QPalette own = DarkPalette();
    // Differs from the page's window colour, so the check after the block can tell the root's own
    // palette from an inherited one. The notice's root gets none, which covers the other case.
    own.setColor(QPalette::Window, QColor(0x101010));
    grid.MainLayout()->setPalette(own);
    TcvReportMessage notice(page.get(), 1);
    notice.AddLine(QStringLiteral("Late"), TReportMessageStyle::rmsRed);
    {
        // Light painting lasts as long as this object, so it needs a name: an unnamed temporary
        // would end on the same line, before the checks.
        const TcvLightPainting light({grid.MainLayout(), notice.MainLayout()});
        QCOMPARE(grid.CellFill(0, 0), LightSchemeColours().HeaderFill);
        QCOMPARE(notice.Lines()[0]->palette().color(QPalette::WindowText), LightSchemeColours().Alert);
    }
    QCOMPARE(grid.MainLayout()->palette().color(QPalette::Window), QColor(0x101010));
    QCOMPARE(grid.CellFill(0, 0), DarkSchemeColours().HeaderFill);
    // The notice had no palette of its own, so the mark that it has one must be cleared again.
    // Giving it a copy of the dark colours would look right here but cut it off from later changes
    // of the page.
    QVERIFY(!notice.MainLayout()->testAttribute(Qt::WA_SetPalette));
    QCOMPARE(notice.Lines()[0]->palette().color(QPalette::WindowText), DarkSchemeColours().Alert);
    // Proves that the link to the parent is back: the page turns light and the notice line
    // follows.
    page->setPalette(ExportPalette());
    QCOMPARE(notice.Lines()[0]->palette().color(QPalette::WindowText), LightSchemeColours().Alert);
}

// Supplies main() with the application object that widgets need. The .moc include below is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_SchemeColours)
#include "tst_scheme_colours.moc"
