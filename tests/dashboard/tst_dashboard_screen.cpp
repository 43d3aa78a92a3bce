// The dashboard screen itself: the lateness rule, the page layout and its re-scale, the
// scale steps, the date button and picker, and the demo refresh from local files.

#include "dashboard_test_rig.h"

#include "dashboard/demo_data.h"
#include "dashboard/late_store_watch.h"
#include "dashboard/late_stores.h"
#include "dashboard/page_figures.h"
#include "panels/report_graph.h"
#include "panels/report_grid.h"
#include "panels/report_message.h"
#include "panels/model/grid_figures.h"
#include "service/data_services.h"
#include "service/ui_language.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QToolButton>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace DashboardTest;
using namespace std::chrono_literals;

namespace {

// Every panel stands 1 below the one before it and the page holds each one whole.
void VerifyPageLayout(const TformDashboard &dashboard)
{
    // Running sums for the walk below: top carries the gaps, height leaves them out. Panels 100
    // and 50 high stand at 0 and 101, so top ends at 152 while height, the figure PageHeight()
    // must give, is 150.
    float top = 0;
    float width = 0;
    float height = 0;
    const QRect page = dashboard.Page()->geometry();
    for (const auto &panel : dashboard.ReportPanels()) {
        QCOMPARE(panel->Top(), top);
        // The gap is a plain 1 at each scale, so the same walk holds for a page that has been
        // re-scaled.
        top += panel->Height() + 1;
        width = std::max(width, panel->Width());
        height += panel->Height();
        // The layout's geometry is taken in the page's own coordinates, hence the comparison with
        // a rectangle that starts at 0,0 and not with the page's geometry.
        const QRect painted = panel->MainLayout()->geometry();
        QVERIFY2(QRect(QPoint(0, 0), page.size()).contains(painted),
                 qPrintable(u"panel %1 outside page %2x%3"_s.arg(panel->Title()).arg(page.width()).arg(page.height())));
    }
    QCOMPARE(dashboard.PageWidth(), width);
    QCOMPARE(dashboard.PageHeight(), height);
    QCOMPARE(page.topLeft(), QPoint(0, 0));
    // After the loop top includes a gap below the last panel as well; the - 1 takes that one off.
    // What remains is the bottom of the last panel plus a foot of 21, the least the page widget
    // may be high.
    QVERIFY(page.height() >= int(top) + 21 - 1);
}

} // namespace

// Qt Test runs the private slots as tests in the order declared, with initTestCase once before
// them. A slot ending in _data is not a test itself: it fills the table whose rows the slot of the
// same name fetches with QFETCH, one run for each row. A new test must therefore be declared here
// as a private slot, or it never runs.
class tst_DashboardScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // English, as the client starts in it: its plural forms come from a catalogue.
    void initTestCase() { QCOMPARE(ApplyLanguage(TLanguage::English), u"en"_s); }
    void lateTimeText_data();
    void lateTimeText();
    void lateNotice_foldsBeyondFive_data();
    void lateNotice_foldsBeyondFive();
    void lateNotice_restLineOpensTheFullList();
    void pageLayout_beforeAndAfterScaleChange_data();
    void pageLayout_beforeAndAfterScaleChange();
    void scaleSteps_data();
    void scaleSteps();
    void scalePopupClosing_storesTheScale();
    void dateButton_readsRegionalDate_data();
    void dateButton_readsRegionalDate();
    void datePickerClosing_refreshesOnTheChosenDay();
    void demoRefresh_readsEightPanelsWithoutNotice();
    void demoRefresh_damagedFile_endsThereNamingIt();
    void demoRefresh_comparedWithLastWeek();
    void refreshKeys_data();
    void refreshKeys();
    void refreshKeys_doNothingWhileRefreshing();
};

// The rows sit on both sides of each limit: 15 minutes is not late and 16 is, and hours and days
// are cut down to whole ones, so 119 minutes is still 1 hour and 2879 still 1 day. The value
// 3000000000 does not fit in 32 bits and must still give 3000000000 / 1440 = 2083333 days. Text
// that is no whole number gives no duration.
void tst_DashboardScreen::lateTimeText_data()
{
    QTest::addColumn<QString>("lateMinutes");
    QTest::addColumn<QString>("duration"); // empty: not late

    const QList<std::pair<const char *, const char *>> cases{
        {"", ""},           {"-5", ""},          {"0", ""},           {"15", ""},
        {"16", "16 minutes."}, {"59", "59 minutes."}, {"60", "1 hour."}, {"119", "1 hour."},
        {"120", "2 hours."}, {"150", "2 hours."},  {"1439", "23 hours."}, {"1440", "1 day."},
        {"2879", "1 day."}, {"2880", "2 days."},  {"10080", "7 days."}, {"3000000000", "2083333 days."},
        {"12.5", ""},       {"soon", ""},
    };
    // The minutes name the row in the test output; the empty string gets a readable name in their
    // place.
    for (const auto &[minutes, duration] : cases)
        QTest::newRow(*minutes ? minutes : "empty") << QString::fromUtf8(minutes) << QString::fromUtf8(duration);
}

void tst_DashboardScreen::lateTimeText()
{
    QFETCH(QString, lateMinutes);
    QFETCH(QString, duration);
    const std::optional<QString> text = LateTimeText(lateMinutes);
    // value_or turns a missing text into an empty one, so this line alone cannot tell "not late"
    // from a late store with an empty text. The next check does.
    QCOMPARE(text.value_or(QString()), duration);
    QCOMPARE(text.has_value(), !duration.isEmpty());
}

namespace {

// Stores in list order, each late by the given minutes.
QList<TdcLateStore> LateStores(const QList<qint64> &minutes)
{
    // Each number of minutes must be late by the rule of LateTimeText, that is 16 or more, because
    // its optional result is dereferenced below without a test.
    QList<TdcLateStore> stores;
    for (qsizetype i = 0; i < minutes.size(); ++i) {
        TdcLateStore store;
        // The code comes from the place in the list, counted from 1, so an expected code such as
        // S4 also tells which entry of minutes it stands for.
        store.Code = u"S%1"_s.arg(i + 1);
        store.Minutes = minutes[i];
        store.Line = LateStoreLine(QString(), store.Code, *LateTimeText(QString::number(minutes[i])));
        stores << store;
    }
    return stores;
}

} // namespace

// An empty list of codes means the notice shows every line, as with five stores. With six, the
// minutes 20, 3000, 40, 3000, 60, 90 put S2 and S4 first in list order, then S6, S5 and S3; S1
// with 20 is left over and makes the "1 more store" of the rest line. The last row checks the
// plural.
void tst_DashboardScreen::lateNotice_foldsBeyondFive_data()
{
    QTest::addColumn<QList<qint64>>("minutes");
    QTest::addColumn<QStringList>("shown"); // the codes shown first; empty: not folded
    QTest::addColumn<QString>("rest");

    QTest::newRow("five: every line") << QList<qint64>{20, 30, 40, 50, 60} << QStringList() << QString();
    // Longest silent first; as long silent keep the list's order.
    QTest::newRow("six") << QList<qint64>{20, 3000, 40, 3000, 60, 90}
                         << QStringList{u"S2"_s, u"S4"_s, u"S6"_s, u"S5"_s, u"S3"_s}
                         << u"and 1 more store has not sent information"_s;
    // Starts at 16, the first late minute, and rises to 51 for S36. The longest silent store is
    // thus the last in the list, so the fold has to turn the order round, and 36 - 5 leaves 31 for
    // the rest line.
    QList<qint64> many;
    for (int i = 0; i < 36; ++i)
        many << 16 + i;
    QTest::newRow("thirty-six") << many << QStringList{u"S36"_s, u"S35"_s, u"S34"_s, u"S33"_s, u"S32"_s}
                                << u"and 31 more stores have not sent information"_s;
}

// Checks the figures first and then the widget built from the same stores: folding may change what
// the screen shows but not the lines the figures hold.
void tst_DashboardScreen::lateNotice_foldsBeyondFive()
{
    QFETCH(QList<qint64>, minutes);
    QFETCH(QStringList, shown);
    QFETCH(QString, rest);
    const QList<TdcLateStore> stores = LateStores(minutes);
    const std::unique_ptr<TcvMessageFigures> figures = LateStoresFigures(stores);
    QVERIFY(figures);
    // Files keep every line in the list's order.
    QCOMPARE(figures->Lines().size(), stores.size());
    for (qsizetype i = 0; i < stores.size(); ++i)
        QCOMPARE(figures->Lines()[i].text, stores[i].Line);
    QCOMPARE(figures->Folded(), !shown.isEmpty());
    // An unfolded notice ends here, since the checks below all need a rest line and a first code.
    if (shown.isEmpty())
        return;
    QCOMPARE(figures->FoldRest(), rest);
    QStringList first;
    // FoldOrder() holds indexes into the store list, not codes, and its first FoldShown() entries
    // are the ones on the screen. For the row of six it begins 1, 3, 5, 4, 2.
    for (qsizetype i = 0; i < figures->FoldShown(); ++i)
        first << stores[figures->FoldOrder()[i]].Code;
    QCOMPARE(first, shown);

    // The screen shows those lines and the rest line, and screen readers hear the same.
    QWidget page;
    page.resize(1000, 1000);
    TcvReportMessage notice(&page, 1, LateStoresFigures(stores));
    QCOMPARE(notice.Lines().size(), shown.size());
    // The space after the code matters: without it S3 would also match a line that starts with
    // S36.
    QVERIFY(notice.Lines().first()->text().startsWith(shown.first() + u' '));
    QVERIFY(notice.RestLine());
    QCOMPARE(notice.RestLine()->text(), rest);
    // Each line takes 22, and the rest line counts as one. Five stores shown give 6 * 22 = 132,
    // with the rest line starting at 110.
    QCOMPARE(notice.Height(), 22.0f * float(shown.size() + 1));
    QCOMPARE(notice.RestLine()->geometry().top(), 22 * int(shown.size()));
    // Six lines of text have five line breaks between them, so the count equals the number of
    // stores shown.
    QCOMPARE(notice.MainLayout()->accessibleDescription().count(u'\n'), shown.size());
    QVERIFY(notice.MainLayout()->accessibleDescription().endsWith(rest));
}

void tst_DashboardScreen::lateNotice_restLineOpensTheFullList()
{
    // Declared before the notice, so the notice is destroyed first, while the widget it was built
    // on still exists.
    QWidget window;
    window.resize(1000, 1000);
    TcvReportMessage notice(&window, 1, LateStoresFigures(LateStores({20, 30, 40, 50, 60, 70, 80})));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // By keyboard, as by a click or a tap.
    notice.RestLine()->setFocus();
    QTest::keyClick(notice.RestLine(), Qt::Key_Space);
    QDialog *dialog = nullptr;
    // The dialog is looked up again on each try and assigned inside the condition, as it may
    // appear only after the key click has returned.
    QTRY_VERIFY((dialog = window.findChild<QDialog *>(u"FullList"_s)) && dialog->isVisible());
    auto *list = dialog->findChild<QListWidget *>(u"FullListLines"_s);
    QVERIFY(list);
    // All seven stores, not just the two folded away, and again the longest silent first: S7 with
    // 80 minutes reads as 1 hour, S1 with 20 comes last.
    QCOMPARE(list->count(), 7);
    QVERIFY(list->item(0)->text().startsWith(u"S7 has not sent information for 1 hour."_s));
    QVERIFY(list->item(6)->text().startsWith(u"S1 "_s));
    QTRY_VERIFY(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Escape);
    // Looks for the object and not for its visibility: the dialog has to be deleted after Escape,
    // not merely hidden.
    QTRY_VERIFY(!window.findChild<QDialog *>(u"FullList"_s));
}

void tst_DashboardScreen::pageLayout_beforeAndAfterScaleChange_data()
{
    QTest::addColumn<QStringList>("panels");
    QTest::addColumn<int>("storeCount");

    QTest::newRow("grids and a chart, 40 stores")
        << QStringList{u"Hourly Sales  (S001,S002,S003,S004,S005,S006,S007,S008,S009,S010,S011,S012,S013,S014,"
                       u"S015,S016,S017,S018,S019,S020,S021,S022,S023,S024,S025,S026,S027,S028,S029,S030,S031,"
                       u"S032,S033,S034,S035,S036,S037,S038,S039,S040)"_s,
                       u"Sales Chart - Week to Date  (S001,S002,S003)"_s, u"Sales Detail - Month to Date  (S001,S002)"_s}
        << 40;
    // Past 21 panels the gaps of 1 add up to more than the page's foot.
    QStringList many;
    for (int i = 0; i < 30; ++i)
        many << u"Sales Detail - Yesterday  (S001)"_s;
    QTest::newRow("30 small panels") << many << 3;
}

// Lays the page out once at scale 1 and once after a step up, with the same checks both times.
// Company and panels are set before Show(), because showing the dashboard starts its first
// refresh.
void tst_DashboardScreen::pageLayout_beforeAndAfterScaleChange()
{
    QFETCH(QStringList, panels);
    QFETCH(int, storeCount);

    Rig rig;
    rig.dash->setStores(DashboardApiFixture::company(storeCount));
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(panels));
    QVERIFY(rig.SignIn());
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);
    QCOMPARE(dashboard->ReportPanels().size(), size_t(panels.size()));
    VerifyPageLayout(*dashboard);
    const float heightAtOne = dashboard->PageHeight();

    Action(*dashboard, u"actLarger"_s)->trigger();
    QCOMPARE(dashboard->ScaleFactor(), 1.25f);
    for (const auto &panel : dashboard->ReportPanels())
        QCOMPARE(panel->ScaleFactor(), 1.25f);
    // Panel sizes have changed by now, so this catches a panel left at its old place or a page
    // left at its old size.
    VerifyPageLayout(*dashboard);
    QVERIFY(dashboard->PageHeight() > heightAtOne);
}

// A step is 0.25 and stops at 0.75 and 2. A stored 0.5 lies below the lowest step: it is kept,
// "smaller" leaves it alone and "larger" leads to 0.75. The last row goes 1.25, 1.5, 1.75, 2,
// stays at 2 on the fifth step and comes back to 1.75.
void tst_DashboardScreen::scaleSteps_data()
{
    QTest::addColumn<float>("stored");
    QTest::addColumn<QString>("steps"); // "-" smaller, "+" larger
    QTest::addColumn<float>("expected");

    QTest::newRow("1, smaller") << 1.0f << u"-"_s << 0.75f;
    QTest::newRow("1, smaller twice") << 1.0f << u"--"_s << 0.75f;
    QTest::newRow("1.75, larger") << 1.75f << u"+"_s << 2.0f;
    QTest::newRow("1.75, larger twice") << 1.75f << u"++"_s << 2.0f;
    QTest::newRow("0.5 kept, smaller") << 0.5f << u"-"_s << 0.5f;
    QTest::newRow("0.5 kept, larger") << 0.5f << u"+"_s << 0.75f;
    QTest::newRow("1, up to the top and back") << 1.0f << u"+++++-"_s << 1.75f;
}

void tst_DashboardScreen::scaleSteps()
{
    QFETCH(float, stored);
    QFETCH(QString, steps);
    QFETCH(float, expected);

    Rig rig;
    // Must come before Show(), as the dashboard takes its starting scale from the service.
    TdcDataServices::DataService().SetScaleFactor(stored);
    TformDashboard *dashboard = rig.Show();
    QCOMPARE(dashboard->ScaleFactor(), stored);
    // The actions are triggered directly and the pop-up is never opened, so nothing closes and the
    // stored scale has to stay as it was.
    for (const QChar step : steps)
        Action(*dashboard, step == u'-' ? u"actSmaller"_s : u"actLarger"_s)->trigger();
    QCOMPARE(dashboard->ScaleFactor(), expected);
    // Stored only when the pop-up closes.
    QCOMPARE(TdcDataServices::DataService().ScaleFactor(), stored);
}

void tst_DashboardScreen::scalePopupClosing_storesTheScale()
{
    Rig rig;
    TformDashboard *dashboard = rig.Show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.host.get()));
    TDC_WAIT_IDLE(dashboard); // the tool bar, and the pop-up on it, are disabled meanwhile
    Action(*dashboard, u"actScaleText"_s)->trigger();
    auto *popup = dashboard->ToolBar()->findChild<QWidget *>(u"PopupScale"_s);
    QVERIFY(popup && popup->isVisible());
    popup->findChild<QToolButton *>(u"btnLarger"_s)->click();
    popup->findChild<QToolButton *>(u"btnLarger"_s)->click();
    // Two steps have taken the screen to 1.5 already, while the service still holds 1 for as long
    // as the pop-up is open.
    QCOMPARE(TdcDataServices::DataService().ScaleFactor(), 1.0f);
    popup->close();
    QCOMPARE(dashboard->ScaleFactor(), 1.5f);
    QCOMPARE(TdcDataServices::DataService().ScaleFactor(), 1.5f);
    // Asks a second module as well, so the scale must have been written where that one can read it
    // and not just held in the running one.
    QCOMPARE(TestModule::RestartedModule().ScaleFactor(), 1.5f);
}

void tst_DashboardScreen::dateButton_readsRegionalDate_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");

    QTest::newRow("en_US, a Saturday") << QLocale(QLocale::English, QLocale::UnitedStates) << QDate(2016, 3, 5)
                                       << u"Mar 5, 2016 - Saturday"_s;
    QTest::newRow("en_US, a Friday in June") << QLocale(QLocale::English, QLocale::UnitedStates)
                                             << QDate(2026, 6, 12) << u"Jun 12, 2026 - Friday"_s;
    // Other languages write the date in their own order.
    QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France) << QDate(2016, 3, 5)
                           << u"samedi 5 mars 2016"_s;
}

// The button's text follows the default locale, which applies to the whole process. It is set
// before the dashboard is built and put back before the comparison.
void tst_DashboardScreen::dateButton_readsRegionalDate()
{
    QFETCH(QLocale, locale);
    QFETCH(QDate, date);
    QFETCH(QString, text);

    // A default-constructed QLocale copies the current default, so it has to be made before
    // setDefault.
    const QLocale previous;
    QLocale::setDefault(locale);
    Rig rig;
    TformDashboard *dashboard = rig.Show(date);
    const QString shown = dashboard->ToolBar()->findChild<QAbstractButton *>(u"btnChangeDate"_s)->text();
    // Restored ahead of QCOMPARE: a failed check returns at once and would leave a foreign locale
    // to the tests that follow.
    QLocale::setDefault(previous);
    QCOMPARE(shown, text);
}

// Closing the picker starts a refresh whether or not a day was chosen, so each closing is followed
// by a wait. The days asked of the server at the end prove both refreshes.
void tst_DashboardScreen::datePickerClosing_refreshesOnTheChosenDay()
{
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Sales  (S001)"_s}));
    QVERIFY(rig.SignIn());
    TformDashboard *dashboard = rig.Show(QDate(2016, 3, 5));
    TDC_WAIT_IDLE(dashboard);
    QWidget *bar = dashboard->ToolBar();
    auto *button = bar->findChild<QAbstractButton *>(u"btnChangeDate"_s);
    auto *edit = bar->findChild<QDateEdit *>(u"edReportDate"_s);
    auto *picker = bar->findChild<QWidget *>(u"DatePicker"_s);

    // Closed without a choice: the same day again.
    Action(*dashboard, u"actChangeDate"_s)->trigger();
    // The date field takes the button's place while the picker is open. isHidden() tells whether
    // the widget itself was hidden, whatever the state of its parents.
    QVERIFY(picker->isVisible() && edit->isVisible() && button->isHidden());
    QTest::keyClick(picker, Qt::Key_Escape);
    QVERIFY(!picker->isVisible() && edit->isHidden() && !button->isHidden());
    TDC_WAIT_IDLE(dashboard);

    // A day chosen.
    Action(*dashboard, u"actChangeDate"_s)->trigger();
    auto *calendar = picker->findChild<QCalendarWidget *>();
    calendar->setSelectedDate(QDate(2016, 2, 29));
    // Setting the selected date does not emit activated, which the calendar sends on Enter or a
    // double click. The test sends it by hand to stand for the user's choice.
    Q_EMIT calendar->activated(QDate(2016, 2, 29));
    QVERIFY(!picker->isVisible());
    TDC_WAIT_IDLE(dashboard);
    QCOMPARE(button->text(), u"Feb 29, 2016 - Monday"_s);

    QStringList days;
    // Takes everything after "businessday=", so the comparison also relies on the day being the
    // last part of the query.
    for (const TestApiServer::Request &request : rig.api->server().requestsTo("/api/reports"))
        days << QString::fromUtf8(request.query).section(u"businessday="_s, 1);
    // One request for each refresh: the first showing, the picker closed with Escape, and the
    // chosen day.
    QCOMPARE(days, (QStringList{u"2016-03-05"_s, u"2016-03-05"_s, u"2016-02-29"_s}));
}

void tst_DashboardScreen::demoRefresh_readsEightPanelsWithoutNotice()
{
    Rig rig;
    TdcDataServices &module = TdcDataServices::DataService();
    module.SetServerURL(u"http://127.0.0.1:9"_s); // nothing may be asked of a server
    module.SetDemoMode(true);
    // Forgets whatever was asked while the rig was set up, so that the count of 0 at the end
    // speaks for the demo refresh alone.
    rig.api->server().clearRequests();
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);

    QCOMPARE(dashboard->ReportList().size(), 8);
    QVERIFY(QFile::exists(QDir(module.DemoDataPath()).filePath(u"StoreList.tb"_s)));
    // The demo store list has late stores; demo mode shows no notice.
    bool anyLate = false;
    MemTable stores;
    stores.loadImageFile(QDir(module.DemoDataPath()).filePath(u"StoreList.tb"_s));
    for (stores.first(); !stores.eof(); stores.next())
        anyLate = anyLate || LateTimeText(stores.text(u"Late Minutes"_s)).has_value();
    // Without a late store in the demo list, the missing notice checked below would prove nothing.
    QVERIFY(anyLate);
    QCOMPARE(dashboard->ReportPanels().size(), size_t(8));
    for (const auto &panel : dashboard->ReportPanels())
        QVERIFY(!dynamic_cast<TcvReportMessage *>(panel.get()));
    VerifyPageLayout(*dashboard);
    QVERIFY(rig.dialogs.shown.isEmpty());
    QCOMPARE(rig.api->server().requestCount(), 0);
}

void tst_DashboardScreen::demoRefresh_comparedWithLastWeek()
{
    Rig rig;
    TdcDataServices &module = TdcDataServices::DataService();
    module.SetServerURL(u"http://127.0.0.1:9"_s);
    module.SetDemoMode(true);
    // The service object outlives this test, and a failed check returns early. The guard switches
    // the comparison off on every way out, so later tests do not get a compared page.
    const auto off = qScopeGuard([&module] { module.SetCompare(TCompare::Off); });
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);

    // Chosen on the tool bar, as a user does: the page is built again, compared.
    auto *menu = dashboard->ToolBar()->findChild<QMenu *>(u"CompareMenu"_s);
    QVERIFY(menu);
    const QList<QAction *> choices = menu->actions();
    // The choice is found by the value stored in the action and not by its text, so the wording of
    // the menu can change freely.
    const auto week = std::find_if(choices.begin(), choices.end(),
                                   [](QAction *a) { return a->data().toInt() == int(TCompare::Week); });
    QVERIFY(week != choices.end());
    (*week)->trigger();
    TDC_WAIT_IDLE(dashboard);
    QCOMPARE(Action(*dashboard, u"actChangeDate"_s)->text(), u"Sat, Mar 5 vs Feb 27"_s);
    QCOMPARE(dashboard->ReportPanels().size(), size_t(8));

    // The hourly sales grid as a screen reader finds it on the screen: a change column
    // beside the totals, and under them last week's totals and each store's change.
    const auto *grid = dynamic_cast<const TcvReportGrid *>(dashboard->ReportPanels().front().get());
    QVERIFY(grid);
    QVERIFY(grid->GridLayout()->isVisible());
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid->GridLayout());
    QVERIFY(table && table->tableInterface());
    const int columns = table->tableInterface()->columnCount();
    const int rows = table->tableInterface()->rowCount();
    QCOMPARE(table->child(columns - 1)->text(QAccessible::Name), u"Change against Sat, Feb 27"_s);
    // The last two rows belong to the comparison: last week's totals at rows - 2 and the change at
    // rows - 1.
    QCOMPARE(table->tableInterface()->cellAt(rows - 2, 0)->text(QAccessible::Name), u"Last week, Sat, Feb 27"_s);
    // The same row as just above, though its number is one higher here: with 10 accessible rows it
    // is row 8 there and row 9 in the figures. Cell() takes the column first, cellAt() the row.
    QCOMPARE(grid->Figures().AsGrid()->Cell(0, rows - 1)->Text(), u"Last week"_s);
    QVERIFY(table->tableInterface()->cellAt(rows - 1, 1)->text(QAccessible::Name).contains(u'%'));
    // The line graph draws each store's last week beside it.
    const auto *graph = dynamic_cast<const TcvReportGraph *>(dashboard->ReportPanels()[1].get());
    QVERIFY(graph);
    // On failure the message lists the legends that were found.
    QVERIFY2(graph->LegendTexts().contains(u"Midtown, last week"_s), qPrintable(graph->LegendTexts().join(u", ")));
    // A picture of the compared page for a reviewer.
    grid->GridLayout()->window()->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(u"compared_page.png"_s));
    QVERIFY(rig.dialogs.shown.isEmpty());
}

void tst_DashboardScreen::demoRefresh_damagedFile_endsThereNamingIt()
{
    Rig rig;
    TdcDataServices &module = TdcDataServices::DataService();
    module.SetDemoMode(true);
    // The demo files have to be in place before one of them is spoilt, so that the refresh meets
    // the damaged file among complete ones.
    EnsureDemoData(module.DemoDataPath());
    QFile damaged(QDir(module.DemoDataPath()).filePath(u"ReportPanel3Data.rd"_s));
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a table image");
    // Closing writes the buffered text to disk before the refresh reads the file.
    damaged.close();

    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);
    // Three of the eight panels stand: the refresh stops at the damaged file, keeps what it had
    // built and does not go on to the panels after it.
    QCOMPARE(dashboard->ReportPanels().size(), size_t(3));
    // Waits, as the message may come up a moment after the dashboard has become idle.
    QTRY_COMPARE(rig.dialogs.shown.size(), 1);
    QVERIFY2(rig.dialogs.shown[0].text.contains(u"ReportPanel3Data.rd"_s), qPrintable(rig.dialogs.shown[0].text));
    // The failed refresh must also undo its waiting state, or the user could not start another.
    QVERIFY(dashboard->ToolBar()->isEnabled());
    QVERIFY(dashboard->LoadingOverlay()->isHidden());
}

// Apart from "as shown" and "outside", the focus column names a widget of the dashboard. The last
// two rows are the counter-checks: R needs Ctrl, and the keys do nothing while the focus is
// elsewhere in the window.
void tst_DashboardScreen::refreshKeys_data()
{
    QTest::addColumn<QString>("focus"); // where the focus is when the key comes
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("refreshes");

    QTest::newRow("F5, as shown") << u"as shown"_s << int(Qt::Key_F5) << false << true;
    QTest::newRow("Ctrl+R, as shown") << u"as shown"_s << int(Qt::Key_R) << true << true;
    QTest::newRow("F5, on the page") << u"ScrollBox"_s << int(Qt::Key_F5) << false << true;
    QTest::newRow("Ctrl+R, on the date button") << u"btnChangeDate"_s << int(Qt::Key_R) << true << true;
    QTest::newRow("F5, on the text size button") << u"btnScaleText"_s << int(Qt::Key_F5) << false << true;
    QTest::newRow("R alone, on the page") << u"ScrollBox"_s << int(Qt::Key_R) << false << false;
    QTest::newRow("F5, outside the dashboard") << u"outside"_s << int(Qt::Key_F5) << false << false;
}

void tst_DashboardScreen::refreshKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, ctrl);
    QFETCH(bool, refreshes);

    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Sales  (S001)"_s}));
    QVERIFY(rig.SignIn());
    // The screen before leaves with the focus, as the account screen does after a sign-in.
    auto *previous = new QLineEdit(rig.host.get());
    rig.host->layout()->addWidget(previous);
    rig.host->show();
    QVERIFY(QTest::qWaitForWindowActive(rig.host.get()));
    previous->setFocus();
    QTRY_VERIFY(previous->hasFocus());
    // Deleting the field that has the focus leaves the window without it, so in the "as shown"
    // rows the dashboard has to take the focus by itself.
    delete previous;
    auto *outside = new QLineEdit(rig.host.get()); // a control of the window beside the dashboard
    rig.host->layout()->addWidget(outside);
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);
    // A null target means the focus is left where the dashboard put it. Names other than the three
    // handled here are looked up on the tool bar.
    QWidget *target = focus == u"as shown" ? nullptr
                      : focus == u"outside" ? outside
                      : focus == u"ScrollBox" ? static_cast<QWidget *>(dashboard->ScrollArea())
                                              : dashboard->ToolBar()->findChild<QWidget *>(focus);
    if (target) {
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
    } else {
        // The cast gives both sides the same pointer type, which QTRY_COMPARE needs.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dashboard->ScrollArea()));
    }

    QSignalSpy triggered(Action(*dashboard, u"actRefresh"_s), &QAction::triggered);
    // The first refresh has already asked for the list, so the check after the key compares with
    // this count and not with zero.
    const int lists = int(rig.api->server().requestsTo("/api/userreportlist/18").size());
    // Through the window, as the keyboard sends it: the focus decides where it goes.
    QTest::keyClick(rig.host->windowHandle(), Qt::Key(key), ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(triggered.size(), refreshes ? 1 : 0);
    TDC_WAIT_IDLE(dashboard);
    // Checked besides the signal: the key must lead to exactly one new request, and a key that
    // does not refresh to none.
    QCOMPARE(int(rig.api->server().requestsTo("/api/userreportlist/18").size()), lists + (refreshes ? 1 : 0));
    QCOMPARE(dashboard->ReportPanels().size(), size_t(1));
}

void tst_DashboardScreen::refreshKeys_doNothingWhileRefreshing()
{
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Sales  (S001)"_s}));
    // Holds the reports back long enough for both keys to arrive while the first refresh is still
    // running.
    rig.dash->setRouteDelay("/api/reports", 300ms);
    QVERIFY(rig.SignIn());
    TformDashboard *dashboard = rig.Show();
    QVERIFY(QTest::qWaitForWindowActive(rig.host.get()));
    QTRY_VERIFY(dashboard->Refreshing());
    QAction *refresh = Action(*dashboard, u"actRefresh"_s);
    QVERIFY(!refresh->isEnabled());
    QSignalSpy triggered(refresh, &QAction::triggered);
    // Puts the focus on the page, where F5 does refresh at other times, so that the running
    // refresh is the one reason left for the keys to do nothing.
    dashboard->ScrollArea()->setFocus();
    QTRY_VERIFY(dashboard->ScrollArea()->hasFocus());
    QTest::keyClick(rig.host->windowHandle(), Qt::Key_F5);
    QTest::keyClick(rig.host->windowHandle(), Qt::Key_R, Qt::ControlModifier);
    // Confirms that the keys came during the refresh. Had it ended before them, the counts below
    // would say nothing about this case.
    QVERIFY(dashboard->Refreshing());
    TDC_WAIT_IDLE(dashboard);

    // Neither key started or queued another refresh; afterwards they work again.
    QCOMPARE(triggered.size(), 0);
    QCOMPARE(rig.api->server().requestsTo("/api/userreportlist/18").size(), 1);
    QVERIFY(refresh->isEnabled());
    // The same key with the same focus now starts a refresh, which shows that the keys had reached
    // the right place before.
    QTest::keyClick(rig.host->windowHandle(), Qt::Key_F5);
    QCOMPARE(triggered.size(), 1);
    TDC_WAIT_IDLE(dashboard);
    QCOMPARE(rig.api->server().requestsTo("/api/userreportlist/18").size(), 2);
}

// Supplies main() with a QApplication. The moc file is included after it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(tst_DashboardScreen)
#include "tst_dashboard_screen.moc"
