// Dark and light: the scheme chosen from the user's setting, the desktop's portal and the
// platform palette; the palettes' text contrast; and the whole program following a portal
// on a private session bus and the "Appearance" choice of the dashboard's pop-up.

#include "app_test_support.h"

#include "app/appearance.h"
#include "fake_settings_portal.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QDBusConnection>

#include <cmath>

using namespace AppTest;
using namespace Qt::StringLiterals;

using Scheme = SettingsPortal::ColorScheme;

namespace {

// Used alone as the namespace of a portal setting in Change(), and joined with a slash and the key
// in Desktop().
const QString kAppearance = u"org.freedesktop.appearance"_s;

// Relative luminance from 0 for black to 1 for white: the three weights add up to 1. Alpha is not
// considered, so the colours should be opaque.
double Luminance(const QColor &colour)
{
    // Turns a stored channel value of 0 to 1 into linear light, since only linear values may be
    // weighted and added. Very dark values follow a straight line, the others a power curve.
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The larger luminance always goes on top, so the order of arguments does not matter. The result
// runs from 1 for equal colours to 21 for black and white, 1.05 / 0.05; the added 0.05 also keeps
// the divisor above zero.
double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Builds the settings the fake portal answers with. As the tests use them, scheme 1 is dark, 2 is
// light and 0 is no preference. Values stay uint, as portal settings are typed.
TFakePortalBehaviour Desktop(uint scheme, uint contrast = 0)
{
    return {{{kAppearance + u"/color-scheme"_s, scheme}, {kAppearance + u"/contrast"_s, contrast}}};
}

// Reads the palette the application really uses, so it shows the effect of TcvAppearance and not
// just the scheme it reports.
bool AppIsDark()
{
    return IsDarkPalette(QApplication::palette());
}

// The colour most of a widget's pixels have: its fill, whatever stands on it.
QColor Fill(QWidget *w)
{
    const QImage image = w->grab().toImage();
    QHash<QRgb, int> count;
    // The alpha bits are set to full, so pixels of one colour count together whatever their alpha.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++count[image.pixel(x, y) | 0xFF000000u];
    // Zero cannot be a key, as every counted colour has full alpha. Its count is therefore 0 and
    // the first entry always replaces it.
    QRgb most = 0;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > count.value(most))
            most = it.key();
    return QColor::fromRgb(most);
}

// The colour of an icon's fully drawn pixels.
QColor IconInk(const QIcon &icon)
{
    // Scans by the image's own size, because the pixmap need not be exactly 24 by 24. Smoothed
    // edges are partly transparent and would give a diluted colour, so the first opaque pixel is
    // taken; without one the colour is invalid.
    const QImage image = icon.pixmap(24, 24).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                return QColor::fromRgb(image.pixel(x, y));
    return {};
}

} // namespace

using FillRole = QColor TcvSchemeColours::*;
// Lets a pointer to a colour member be a test data column. The macro has to stand at global scope,
// outside the unnamed namespace above.
Q_DECLARE_METATYPE(FillRole)

class tst_Appearance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void choose_data();
    void choose();
    void palettes_textContrast_data();
    void palettes_textContrast();
    void palettes_textOnOwnFills_data();
    void palettes_textOnOwnFills();
    void desktop_followedLive();
    void choice_overridesTheDesktop();
    void noPortal_platformPaletteStays();
    void slowPortal_choiceAppliedBeforeTheAnswer();
    void popupChoice_appliedAndStored();
    void bars_followTheScheme_data();
    void bars_followTheScheme();

private:
    // The application palette before any test touched it: cleanup() puts it back, and tests
    // compare against it where the program should leave the platform's look alone.
    QPalette m_platform;
};

void tst_Appearance::initTestCase()
{
    // The fake portal and the SettingsPortal under test meet on the session bus, so the portal
    // tests cannot work without a connection.
    QVERIFY2(QDBusConnection::sessionBus().isConnected(),
             "no session bus: run this test through ctest, which gives it a private one");
    // Must be taken here, before a TcvAppearance exists that could replace the palette.
    m_platform = QApplication::palette();
    QVERIFY2(!IsDarkPalette(m_platform), "the tests take the offscreen platform's palette to be light");
}

void tst_Appearance::init()
{
    FreshModule();
}

void tst_Appearance::cleanup()
{
    // The palette belongs to the application and outlives a test's TcvAppearance. Without this, a
    // test that ends dark would make the next one start dark.
    QApplication::setPalette(m_platform);
    DropModule();
}

// Four inputs, then the two expected results. Where a preference or choice has to win, most rows
// set the platform or the desktop to the opposite, so a wrong source shows.
void tst_Appearance::choose_data()
{
    QTest::addColumn<TAppearance>("choice");
    QTest::addColumn<Scheme>("desktop");
    QTest::addColumn<bool>("desktopHighContrast");
    QTest::addColumn<bool>("platformDark");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("highContrast");

    QTest::newRow("auto, desktop dark") << TAppearance::Auto << Scheme::Dark << false << false << true << false;
    QTest::newRow("auto, desktop light on a dark platform")
        << TAppearance::Auto << Scheme::Light << false << true << false << false;
    // Only without a choice and without a desktop preference does the platform decide: its dark
    // palette gives dark here, its light one gives light in the next row.
    QTest::newRow("auto, no preference: the platform's lightness")
        << TAppearance::Auto << Scheme::NoPreference << false << true << true << false;
    QTest::newRow("auto, no preference, light platform")
        << TAppearance::Auto << Scheme::NoPreference << false << false << false << false;
    QTest::newRow("light over a dark desktop") << TAppearance::Light << Scheme::Dark << false << true << false << false;
    QTest::newRow("dark over a light desktop") << TAppearance::Dark << Scheme::Light << false << false << true << false;
    // The user's choice overrides lightness only; high contrast is still taken from the desktop.
    QTest::newRow("dark, high contrast kept") << TAppearance::Dark << Scheme::Light << true << false << true << true;
    QTest::newRow("auto, high contrast") << TAppearance::Auto << Scheme::Dark << true << false << true << true;
}

void tst_Appearance::choose()
{
    QFETCH(TAppearance, choice);
    QFETCH(Scheme, desktop);
    QFETCH(bool, desktopHighContrast);
    QFETCH(bool, platformDark);
    QFETCH(bool, dark);
    QFETCH(bool, highContrast);
    // The decision depends on its arguments alone, so no portal or palette has to be prepared.
    QCOMPARE(ChooseColourScheme(choice, desktop, desktopHighContrast, platformDark),
             (TColourScheme{dark, highContrast}));
}

void tst_Appearance::palettes_textContrast_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("highContrast");
    QTest::addColumn<QPalette::ColorGroup>("group");
    QTest::addColumn<QPalette::ColorRole>("text");
    QTest::addColumn<QPalette::ColorRole>("background");

    using R = QPalette::ColorRole;
    // Nine pairs for two groups in four schemes make 72 rows, and the two disabled rows for high
    // contrast bring them to 74.
    const std::pair<R, R> pairs[] = {
        {R::Text, R::Base},           {R::Text, R::AlternateBase},      {R::WindowText, R::Window},
        {R::ButtonText, R::Button},   {R::HighlightedText, R::Highlight}, {R::ToolTipText, R::ToolTipBase},
        {R::PlaceholderText, R::Base}, {R::Link, R::Base},              {R::LinkVisited, R::Base},
    };
    for (const bool dark : {false, true}) {
        for (const bool highContrast : {false, true}) {
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                for (const auto &[text, background] : pairs) {
                    // The roles appear as their enum numbers, which keeps the row names distinct.
                    QTest::addRow("%s%s %s %d on %d", dark ? "dark" : "light", highContrast ? " high contrast" : "",
                                  group == QPalette::Active ? "active" : "inactive", int(text), int(background))
                        << dark << highContrast << group << text << background;
                }
            }
            // In high contrast even a disabled text is read easily.
            if (highContrast) {
                QTest::addRow("%s high contrast disabled", dark ? "dark" : "light")
                    << dark << highContrast << QPalette::Disabled << R::WindowText << R::Window;
            }
        }
    }
}

// The window's texts on what the program fills itself: tool bars, the pop-up and the
// panels' page, in the form the palette picks.
void tst_Appearance::palettes_textOnOwnFills_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("highContrast");
    QTest::addColumn<QPalette::ColorRole>("text");
    QTest::addColumn<FillRole>("fill");
    using R = QPalette::ColorRole;
    // A pointer to member names a colour without naming a scheme, so the test can apply it to
    // whichever set the palette selects. Five pairs in four schemes give 20 rows.
    const std::tuple<const char *, R, FillRole> pairs[] = {
        {"bar", R::WindowText, &TcvSchemeColours::BarFill},
        {"bar button", R::ButtonText, &TcvSchemeColours::BarFill},
        {"pop-up", R::WindowText, &TcvSchemeColours::CalloutFill},
        {"pop-up button", R::ButtonText, &TcvSchemeColours::CalloutFill},
        {"page", R::WindowText, &TcvSchemeColours::Page}};
    for (const bool dark : {false, true})
        for (const bool highContrast : {false, true})
            for (const auto &[name, text, fill] : pairs)
                QTest::addRow("%s%s %s", dark ? "dark" : "light", highContrast ? " high contrast" : "", name)
                    << dark << highContrast << text << fill;
}

// Goes the way the program does: build the palette, let SchemeColours() find the matching set from
// it, then measure text against fill.
void tst_Appearance::palettes_textOnOwnFills()
{
    QFETCH(bool, dark);
    QFETCH(bool, highContrast);
    QFETCH(QPalette::ColorRole, text);
    QFETCH(FillRole, fill);
    const QPalette palette = SchemePalette({dark, highContrast});
    const TcvSchemeColours &colours = SchemeColours(palette);
    // Compares addresses, so the very set must be returned and not one with equal values. It also
    // shows that darkness and high contrast can both be recognised from the palette alone.
    QCOMPARE(&colours, highContrast ? &HighContrastSchemeColours(dark) : dark ? &DarkSchemeColours() : &LightSchemeColours());
    const double contrast = Contrast(palette.color(text), colours.*fill);
    // The same 4.5 applies in high contrast here, unlike the 7.0 in palettes_textContrast(). The
    // message rounds to two decimals, so a failing 4.497 is printed as 4.50:1.
    QVERIFY2(contrast >= 4.5, qPrintable(u"%1 on %2: %3:1"_s.arg(palette.color(text).name(), (colours.*fill).name())
                                             .arg(contrast, 0, 'f', 2)));
}

void tst_Appearance::palettes_textContrast()
{
    QFETCH(bool, dark);
    QFETCH(bool, highContrast);
    QFETCH(QPalette::ColorGroup, group);
    QFETCH(QPalette::ColorRole, text);
    QFETCH(QPalette::ColorRole, background);
    const QPalette palette = SchemePalette({dark, highContrast});
    // The palette must be recognised as the scheme it was made for, since IsDarkPalette() is what
    // AppIsDark() and other checks rely on.
    QCOMPARE(IsDarkPalette(palette), dark);
    const double contrast = Contrast(palette.color(group, text), palette.color(group, background));
    const double least = highContrast ? 7.0 : 4.5;
    QVERIFY2(contrast >= least, qPrintable(u"%1 on %2: %3:1"_s.arg(palette.color(group, text).name(),
                                                                    palette.color(group, background).name())
                                               .arg(contrast, 0, 'f', 2)));
}

// Takes one running TcvAppearance through dark, plain light, light high contrast and dark high
// contrast by changing one portal setting at a time.
void tst_Appearance::desktop_followedLive()
{
    // The host has to be on the bus before the portal client starts, so that its first query finds
    // an answer.
    FakePortalHost host(Desktop(1));
    QVERIFY(host.registered());
    QWidget widget;
    widget.show();
    TcvAppearance appearance(new SettingsPortal);
    appearance.Start();
    QTRY_VERIFY(AppIsDark());
    QVERIFY(!appearance.PlatformPalette());
    // The widget existed before the change, so this shows that the new palette also reaches open
    // windows.
    QVERIFY(IsDarkPalette(widget.palette()));

    host.Change(kAppearance, u"color-scheme"_s, 2u);
    QTRY_VERIFY(!AppIsDark());
    // Plain light is not painted with a palette of the program's own: the platform's palette comes
    // back exactly as it was.
    QVERIFY(appearance.PlatformPalette());
    QCOMPARE(QApplication::palette(), m_platform);
    QVERIFY(!IsDarkPalette(widget.palette()));

    host.Change(kAppearance, u"contrast"_s, 1u);
    // Waits on the scheme because this change leaves the application light; AppIsDark() would say
    // the same before and after.
    QTRY_COMPARE(appearance.Scheme(), (TColourScheme{false, true}));
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(QApplication::palette().color(QPalette::WindowText), QColor(Qt::black));

    host.Change(kAppearance, u"color-scheme"_s, 1u);
    // Only the colour scheme was sent, so high contrast must have been kept from the previous
    // change.
    QTRY_COMPARE(appearance.Scheme(), (TColourScheme{true, true}));
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(Qt::black));
}

void tst_Appearance::choice_overridesTheDesktop()
{
    FakePortalHost host(Desktop(1));
    TdcDataServices &module = TdcDataServices::DataService();
    TcvAppearance appearance(new SettingsPortal);
    appearance.Start();
    QTRY_VERIFY(AppIsDark());

    // A choice takes effect inside SetAppearance(), so the check follows directly. A change from
    // the desktop travels over the bus and has to be awaited.
    module.SetAppearance(TAppearance::Light);
    QVERIFY(!AppIsDark());
    QVERIFY(appearance.PlatformPalette());
    module.SetAppearance(TAppearance::Dark);
    QVERIFY(AppIsDark());
    // With the choice made, the desktop's turn changes nothing.
    host.Change(kAppearance, u"color-scheme"_s, 2u);
    // No visible effect is expected, so there is no condition to wait for; the pause gives the
    // portal's signal time to arrive and do harm if it could.
    QTest::qWait(100);
    QVERIFY(AppIsDark());
    // The desktop turned light while Dark was chosen. Auto is light at once without a further
    // signal, so the turn was remembered though it had no effect then.
    module.SetAppearance(TAppearance::Auto);
    QVERIFY(!AppIsDark());
}

void tst_Appearance::noPortal_platformPaletteStays()
{
    auto *portal = new SettingsPortal;
    TcvAppearance appearance(portal);
    appearance.Start();
    // answered() also becomes true when nobody serves the portal, and available() tells the two
    // cases apart. Before that point an unchanged palette would prove nothing.
    QTRY_VERIFY(portal->answered());
    QVERIFY(!portal->available());
    QVERIFY(appearance.PlatformPalette());
    QCOMPARE(QApplication::palette(), m_platform);

    TdcDataServices::DataService().SetAppearance(TAppearance::Dark);
    QVERIFY(AppIsDark());
}

void tst_Appearance::slowPortal_choiceAppliedBeforeTheAnswer()
{
    TFakePortalBehaviour slow = Desktop(2);
    // The answers are held back until Release(). The desktop says light and the user dark, so
    // applying the wrong one would be visible.
    slow.hold = true;
    FakePortalHost host(slow);
    TdcDataServices::DataService().SetAppearance(TAppearance::Dark);
    auto *portal = new SettingsPortal;
    TcvAppearance appearance(portal);
    appearance.Start();
    // No event has been processed since Start(), so the choice cannot have waited for the portal.
    QVERIFY(AppIsDark());
    // Both calls must have reached the host first; otherwise the next check could pass merely
    // because nothing had been asked yet.
    QTRY_COMPARE(host.portal().calls().size(), 2);
    QVERIFY(!portal->answered());
    host.Release();
    QTRY_VERIFY(portal->answered());
    // The released answer says light and must not undo the user's choice.
    QVERIFY(AppIsDark());
}

// The choice in the dashboard's "aA" pop-up turns the window at once, and is in the
// settings file once the pop-up closes.
void tst_Appearance::popupChoice_appliedAndStored()
{
    // With no desktop preference, Auto follows the light platform, so the dark palette further
    // down can only come from the pop-up.
    FakePortalHost host(Desktop(0));
    TcvAppearance appearance(new SettingsPortal);
    appearance.Start();
    RecordingDialogs dialogs;
    auto window = std::make_unique<TformMain>();
    // Demo mode brings up the dashboard without a server, and the unreachable address makes sure
    // that none is used.
    PointAt(UnreachableUrl());
    window->show();
    window->StartInDemoMode();
    QTRY_VERIFY(!SwitchPending(*window) && window->NextCenter().isEmpty());
    QVERIFY(Screen(*window, u"formDashboard"_s));

    Screen(*window, u"formDashboard"_s)->findChild<QAction *>(u"actScaleText"_s)->trigger();
    auto *popup = Find(window.get(), u"PopupScale"_s);
    QTRY_VERIFY(popup->isVisible());
    auto *choice = Find<QComboBox>(popup, u"cbAppearance"_s);
    QVERIFY(choice);
    QCOMPARE(choice->count(), 3);
    QCOMPARE(choice->currentText(), u"Appearance: Auto"_s);
    // The box's geometry is relative to its parent, so it is moved by the parent's position into
    // the pop-up's coordinates. Outside that rectangle it would be cut off.
    QVERIFY(popup->rect().contains(choice->geometry().translated(choice->parentWidget()->pos())));

    const int dark = choice->findData(int(TAppearance::Dark));
    choice->setCurrentIndex(dark);
    // Qt emits activated() only when the user picks an entry, not from setCurrentIndex(), so the
    // signal is sent by hand to act as the user.
    Q_EMIT choice->activated(dark);
    QVERIFY(AppIsDark());
    QTRY_VERIFY(IsDarkPalette(window->palette()));
    popup->hide();
    QCOMPARE(StoredValue(u"setting"_s, u"Appearance"_s), u"Dark"_s);
    window->close();
}

void tst_Appearance::bars_followTheScheme_data()
{
    QTest::addColumn<uint>("startScheme");
    QTest::newRow("started light") << 2u;
    QTest::newRow("started dark") << 1u;
}

// The window's title band, its menu icon and the dashboard's bar take the scheme the window
// starts in and every later one, from the desktop or from the user's choice.
void tst_Appearance::bars_followTheScheme()
{
    QFETCH(uint, startScheme);
    FakePortalHost host(Desktop(startScheme));
    TcvAppearance appearance(new SettingsPortal);
    appearance.Start();
    QTRY_COMPARE(AppIsDark(), startScheme == 1u);
    RecordingDialogs dialogs;
    auto window = std::make_unique<TformMain>();
    PointAt(UnreachableUrl());
    window->show();
    window->StartInDemoMode();
    QTRY_VERIFY(!SwitchPending(*window) && window->NextCenter().isEmpty());
    QVERIFY(Screen(*window, u"formDashboard"_s));
    auto *band = Find<QWidget>(window.get(), u"toolBarMain"_s);
    auto *bar = Find<QWidget>(window.get(), u"ToolBarDashboard"_s);
    auto *menu = Find<QToolButton>(window.get(), u"btnMV"_s);
    QVERIFY(band && bar && menu);

    // Compares painted pixels, not palettes, so a bar that kept its old fill after a change is
    // caught. A failing check returns from the lambda only, and the steps after it still run; the
    // step name tells which one failed.
    const auto check = [&](bool dark, const char *step) {
        const TcvSchemeColours &colours = dark ? DarkSchemeColours() : LightSchemeColours();
        QCOMPARE(AppIsDark(), dark);
        const QString where = QString::fromLatin1(step);
        QVERIFY2(Fill(band) == colours.BarFill, qPrintable(where + u": band "_s + Fill(band).name()));
        QVERIFY2(Fill(bar) == colours.BarFill, qPrintable(where + u": bar "_s + Fill(bar).name()));
        // The icon is measured against the band as painted. It needs 3.0, less than the 4.5 asked
        // of text.
        const double contrast = Contrast(IconInk(menu->icon()), Fill(band));
        QVERIFY2(contrast >= 3.0, qPrintable(where + u": menu icon at "_s + QString::number(contrast)));
    };
    check(startScheme == 1u, "at start");

    // Turns the desktop to the opposite of the start: from 1 to 2, or from 2 to 1.
    host.Change(kAppearance, u"color-scheme"_s, startScheme == 1u ? 2u : 1u);
    QTRY_COMPARE(AppIsDark(), startScheme != 1u);
    check(startScheme != 1u, "desktop turned");

    // Chooses the starting scheme while the desktop stays on the opposite one, so only the choice
    // can bring it back. Started light, the window goes light, dark, light.
    TdcDataServices::DataService().SetAppearance(startScheme == 1u ? TAppearance::Dark : TAppearance::Light);
    check(startScheme == 1u, "chosen back");
    window->close();
}

TDC_APP_TEST_MAIN(tst_Appearance)
#include "tst_appearance.moc"
