// The dashboard without a mouse and by touch: text-size and day keys, Tab through the
// tool bar and the panels, names for screen readers, panels as wide as the window, and
// the page's finger scrolling, pinch and long press.

#include "dashboard_test_rig.h"

#include "dashboard/demo_data.h"
#include "panels/report_graph.h"
#include "panels/report_grid.h"
#include "panels/report_message.h"
#include "service/business_day.h"

#include <QAccessible>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTapAndHoldGesture>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace DashboardTest;

namespace {

// A demo dashboard with its eight panels built, in a window of the given size.
TformDashboard *ShowDemo(Rig &rig, QSize size = {900, 700})
{
    // The settings go to the one data service reached through DataService(), not to the rig, and
    // are made before Show() so that the dashboard starts with them. The host is resized before
    // Show() too, so the page is laid out at the width under test. The returned dashboard may
    // still be loading, so callers wait for it to be idle before they look at the panels.
    TdcDataServices &module = TdcDataServices::DataService();
    module.SetServerURL(u"http://127.0.0.1:9"_s);
    module.SetDemoMode(true);
    rig.host->resize(size);
    TformDashboard *dashboard = rig.Show();
    return dashboard;
}

// Gives the widget inside a panel that is expected to hold the keyboard focus: the table of a
// grid, the chart view of a graph, and for other panels their own main widget. The Tab test builds
// its list of stops with it, so a new kind of panel that focuses an inner widget needs a branch
// here.
QWidget *FocusWidgetOf(const TcvReportBase &panel)
{
    if (const auto *grid = dynamic_cast<const TcvReportGrid *>(&panel))
        return grid->GridLayout();
    if (const auto *graph = dynamic_cast<const TcvReportGraph *>(&panel))
        return graph->ChartView();
    return panel.MainLayout();
}

// The widget must exist and have an accessible interface, because the result of the query is used
// without a check: queryAccessibleInterface() gives null for a null object.
QString AccessibleName(QWidget *w)
{
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the test of the same name. Each test builds its own Rig, but the data
// service is reached through a static accessor and the gesture timeout is application-wide, so a
// test has to think of what it leaves behind there.
class tst_DashboardKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void zoomKeys_stepLikeThePopupAndStore_data();
    void zoomKeys_stepLikeThePopupAndStore();
    void dayKeys_goToTheDayBeforeAndAfter();
    void businessDayEnd_chosenInThePopupAndStored();
    void tab_goesFromTheToolBarThroughEveryPanel();
    void refreshFromTheToolBar_keepsTheKeyboardThere();
    void screenReaders_hearNamedControlsAndTheNotice();
    void panels_followTheWindowsWidth();
    void toolBar_showsTextsWholeOrNotAtAll_data();
    void toolBar_showsTextsWholeOrNotAtAll();
    void touch_fingerScrollsThePage();
    void touch_pinchStepsTheTextSize();
    void touch_longPressOpensThePanelsContextMenu();
};

// Each character in a row is one key press, sent in order. The rows count on a start at 1 and
// steps of 0.25: six presses of "+" ask for 2.5 and stop at 2, two of "-" ask for 0.5 and stop at
// 0.75, and "++0" goes by way of 1.5 back to 1.
void tst_DashboardKeys::zoomKeys_stepLikeThePopupAndStore_data()
{
    // "+" Ctrl+Plus, "=" Ctrl+=, "*" Ctrl+Shift with the plus (a US keyboard's Ctrl+Plus),
    // "-" Ctrl+Minus, "0" Ctrl+0
    QTest::addColumn<QString>("keys");
    QTest::addColumn<float>("expected");

    QTest::newRow("larger") << u"+"_s << 1.25f;
    QTest::newRow("larger, with the key without shift") << u"="_s << 1.25f;
    QTest::newRow("larger, with shift as a US keyboard gives it") << u"*"_s << 1.25f;
    QTest::newRow("up to the top and no further") << u"++++++"_s << 2.0f;
    QTest::newRow("smaller, and no further") << u"--"_s << 0.75f;
    QTest::newRow("back to 1") << u"++0"_s << 1.0f;
}

void tst_DashboardKeys::zoomKeys_stepLikeThePopupAndStore()
{
    QFETCH(QString, keys);
    QFETCH(float, expected);

    Rig rig;
    TformDashboard *dashboard = ShowDemo(rig);
    // The keys below are sent to the window, not to a chosen widget, so the window has to be
    // active for them to reach the focused widget and the shortcuts.
    QVERIFY(QTest::qWaitForWindowActive(rig.host.get()));
    TDC_WAIT_IDLE(dashboard);
    for (const QChar k : keys) {
        // A character that is not one of the first four falls through to Ctrl+0, so a new symbol
        // in the rows needs a branch of its own. "*" and "+" share Key_Plus and differ only in the
        // Shift added below.
        const Qt::Key key = k == u'+' || k == u'*' ? Qt::Key_Plus
                            : k == u'='             ? Qt::Key_Equal
                            : k == u'-'             ? Qt::Key_Minus
                                                    : Qt::Key_0;
        QTest::keyClick(rig.host->windowHandle(), key,
                        k == u'*' ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    }
    QCOMPARE(dashboard->ScaleFactor(), expected);
    // The panels hold a scale of their own, so the dashboard's value alone would not show that it
    // was passed on to them.
    for (const auto &panel : dashboard->ReportPanels())
        QCOMPARE(panel->ScaleFactor(), expected);
    // Stored at once, as the pop-up stores it.
    QCOMPARE(TdcDataServices::DataService().ScaleFactor(), expected);
    QCOMPARE(TestModule::RestartedModule().ScaleFactor(), expected);
}

void tst_DashboardKeys::toolBar_showsTextsWholeOrNotAtAll_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<float>("scale");
    // Six widths by two text sizes make twelve rows. The row name rounds the scale to a whole
    // number, so adding 1.25 would give a row the same name as the one for 1.
    for (int width : {360, 480, 600, 700, 800, 1366})
        for (float scale : {1.0f, 2.0f})
            QTest::addRow("%d px, text size %.0f", width, double(scale)) << width << scale;
}

void tst_DashboardKeys::toolBar_showsTextsWholeOrNotAtAll()
{
    QFETCH(int, width);
    QFETCH(float, scale);
    Rig rig;
    TformDashboard *dashboard = ShowDemo(rig, {width, 700});
    TDC_WAIT_IDLE(dashboard);
    dashboard->SetScaleFactor(scale);
    // Puts the scale back to 1 even when a failed check returns early. It is declared after the
    // rig, so it runs before the rig, and the dashboard with it, is torn down.
    const auto restore = qScopeGuard([dashboard] { dashboard->SetScaleFactor(1); });
    auto *bar = dashboard->ToolBar();
    // The bar settles once its new sizes are laid out.
    QTRY_VERIFY(!bar->layout()->geometry().isEmpty());
    // One pass is not enough: laying out the bar can show, hide or resize controls, which posts
    // new layout requests. The events are processed to deliver those, and the second activate()
    // applies them before anything is measured.
    bar->layout()->activate();
    QApplication::processEvents();
    bar->layout()->activate();
    auto *asOf = bar->findChild<QLabel *>(u"labAsOf"_s);
    auto *date = bar->findChild<QPushButton *>(u"btnChangeDate"_s);
    QVERIFY(asOf && date);
    QVERIFY(!asOf->text().isEmpty());
    // The date always shows; "As of" whole, or in the date's tooltip instead.
    QVERIFY(date->isVisible());
    // Either branch may be taken, depending on width and text size. When the label shows, it must
    // be at least as wide as its text in its own font, which rules out a cut-off text; when it is
    // hidden, its text must be found in the date's tooltip.
    if (asOf->isVisible())
        QVERIFY2(asOf->width() >= asOf->fontMetrics().horizontalAdvance(asOf->text()),
                 qPrintable(u"%1 px for %2"_s.arg(asOf->width()).arg(asOf->text())));
    else
        QVERIFY(date->toolTip().contains(asOf->text()));
    // No control reaches past the bar or over another.
    QList<QWidget *> shown;
    // Only direct children that the layout manages are compared. A widget parented to the bar but
    // placed outside its layout may lie over the controls and is left out, as are controls with no
    // width.
    for (QWidget *w : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && bar->layout()->indexOf(w) >= 0 && w->width() > 0)
            shown << w;
    for (QWidget *w : shown) {
        // QRect::right() is the last pixel inside, x + width - 1, so in a bar 360 wide a control
        // ending flush with the edge gives 359 and passes. Neighbours that merely touch do not
        // intersect.
        QVERIFY2(w->geometry().right() < bar->width(), qPrintable(w->objectName()));
        for (QWidget *other : shown)
            QVERIFY2(w == other || !w->geometry().intersects(other->geometry()),
                     qPrintable(w->objectName() + u" over "_s + other->objectName()));
    }
}

// The dates below follow from the demo's start on 5 March 2016: one day back gives the 4th, two
// forward the 6th, and one back from the grid the 5th again.
void tst_DashboardKeys::dayKeys_goToTheDayBeforeAndAfter()
{
    Rig rig;
    TformDashboard *dashboard = ShowDemo(rig);
    QVERIFY(QTest::qWaitForWindowActive(rig.host.get()));
    TDC_WAIT_IDLE(dashboard);
    auto *dateButton = dashboard->ToolBar()->findChild<QPushButton *>(u"btnChangeDate"_s);
    // A QPointer turns null when its widget is destroyed, which is how the test below can tell a
    // rebuilt page from one that was only refilled.
    const QPointer<QWidget> panelBefore = dashboard->ReportPanels().front()->MainLayout();

    QTest::keyClick(rig.host->windowHandle(), Qt::Key_Left, Qt::AltModifier);
    // Compared without waiting: the date changes with the key press itself, while the page for it
    // is fetched afterwards.
    QCOMPARE(dashboard->ReportDate(), QDate(2016, 3, 4));
    TDC_WAIT_IDLE(dashboard);
    QVERIFY(!panelBefore); // the page was built anew
    QCOMPARE(dashboard->ReportPanels().size(), size_t(8));
    QTest::keyClick(rig.host->windowHandle(), Qt::Key_Right, Qt::AltModifier);
    // Sent straight after the first, with no wait for the page between them, so a press that
    // arrives during a refresh has to count as well.
    QTest::keyClick(rig.host->windowHandle(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(dashboard->ReportDate(), QDate(2016, 3, 6));
    QVERIFY(dateButton->text().contains(QLocale().toString(QDate(2016, 3, 6), u"MMM d, yyyy"_s)));
    QCOMPARE(AccessibleName(dateButton), u"Business day: "_s + dateButton->text());
    TDC_WAIT_IDLE(dashboard);

    // In a grid, Alt+arrows are the day's, plain arrows the grid's.
    auto *grid = dynamic_cast<TcvReportGrid *>(dashboard->ReportPanels().front().get());
    QVERIFY(grid);
    // The panels were rebuilt with the change of day, so the grid is looked up only after the wait
    // above and given the focus by hand.
    grid->GridLayout()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(rig.host->windowHandle(), Qt::Key_Right);
    QCOMPARE(grid->CurrentCell(), QPoint(1, 1));
    // The plain arrow moved the cell; the unchanged date shows that it was not taken as a day key
    // too.
    QCOMPARE(dashboard->ReportDate(), QDate(2016, 3, 6));
    QTest::keyClick(rig.host->windowHandle(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(dashboard->ReportDate(), QDate(2016, 3, 5));
    TDC_WAIT_IDLE(dashboard);

    // No business day after the current one: Alt+Right stops there and refreshes nothing.
    const QDate today = CurrentBusinessDay();
    // Starts one day short of the limit, so that the first Alt+Right is allowed and the second is
    // the one that must do nothing.
    dashboard->SetReportDate(today.addDays(-1));
    dashboard->ScrollArea()->setFocus(); // the grid that had it went with the page
    QTest::keyClick(rig.host->windowHandle(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(dashboard->ReportDate(), today);
    TDC_WAIT_IDLE(dashboard);
    // Created only once the dashboard is idle, so that the refresh from the step before is not
    // counted.
    QSignalSpy refreshed(dashboard, &TformDashboard::refreshFinished);
    QTest::keyClick(rig.host->windowHandle(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(dashboard->ReportDate(), today);
    QVERIFY(Rig::Idle(dashboard));
    // A refresh might be started from the event loop and not at once, so the idle check alone
    // would miss it; the short wait lets it show up in the spy.
    QTest::qWait(20);
    QCOMPARE(refreshed.size(), 0);
}

void tst_DashboardKeys::businessDayEnd_chosenInThePopupAndStored()
{
    Rig rig;
    TformDashboard *dashboard = ShowDemo(rig);
    TDC_WAIT_IDLE(dashboard);
    // The demo opens on a past day. The page must first be on the current business day for the
    // rule tested below to apply.
    dashboard->SetReportDate(CurrentBusinessDay());
    auto *choice = dashboard->ToolBar()->findChild<QComboBox *>(u"cbBusinessDayEnd"_s);
    QVERIFY(choice);
    QStringList offered;
    for (int i = 0; i < choice->count(); ++i)
        offered << choice->itemText(i);
    QCOMPARE(offered, (QStringList{u"12:00 am"_s, u"1:00 am"_s, u"2:00 am"_s, u"3:00 am"_s, u"4:00 am"_s,
                                   u"5:00 am"_s, u"6:00 am"_s}));
    QCOMPARE(choice->currentText(), u"4:00 am"_s);

    // The page showing the current business day stays on it, wherever the hour moves it.
    for (const int hour : {6, 0}) {
        // The hour is looked up by item data, not by text or position. setCurrentIndex() does not
        // emit activated(), which QComboBox keeps for a choice made by the user, so the signal is
        // emitted by hand.
        choice->setCurrentIndex(choice->findData(hour));
        Q_EMIT choice->activated(choice->currentIndex());
        QCOMPARE(TdcDataServices::DataService().BusinessDayEnd(), hour);
        QCOMPARE(dashboard->ReportDate(), CurrentBusinessDay());
        TDC_WAIT_IDLE(dashboard);
    }
    // Stored when the pop-up closes, with the text size.
    dashboard->findChild<QAction *>(u"actScaleText"_s)->trigger();
    QWidget *popup = dashboard->ToolBar()->findChild<QWidget *>(u"PopupScale"_s);
    // The pop-up has to be open before it is hidden: hiding a widget that is not visible closes
    // nothing, and it is the closing that stores the value.
    QTRY_VERIFY(popup->isVisible());
    popup->hide();
    QCOMPARE(TestModule::RestartedModule().BusinessDayEnd(), 0);
}

void tst_DashboardKeys::tab_goesFromTheToolBarThroughEveryPanel()
{
    Rig rig;
    // Lower than the default window, so that the eight panels do not fit and reaching the later
    // ones needs scrolling.
    TformDashboard *dashboard = ShowDemo(rig, {900, 500});
    QVERIFY(QTest::qWaitForWindowActive(rig.host.get()));
    TDC_WAIT_IDLE(dashboard);
    const auto &panels = dashboard->ReportPanels();
    QCOMPARE(panels.size(), size_t(8));

    QWidget *date = dashboard->ToolBar()->findChild<QWidget *>(u"btnChangeDate"_s);
    // The walk starts on the date button, so the first Tab must land on the button for the day
    // after. With the six stops listed next and one for each of the eight panels, fourteen presses
    // are checked.
    date->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(date->hasFocus());
    // A past day: the day after it is a stop of its own.
    QList<QWidget *> expected{dashboard->ToolBar()->findChild<QWidget *>(u"btnDayAfter"_s),
                              dashboard->ToolBar()->findChild<QWidget *>(u"cbStores"_s),
                              dashboard->ToolBar()->findChild<QWidget *>(u"btnCompare"_s),
                              dashboard->ToolBar()->findChild<QWidget *>(u"btnScaleText"_s),
                              dashboard->ToolBar()->findChild<QWidget *>(u"btnRefresh"_s), dashboard->ScrollArea()};
    for (const auto &panel : panels)
        expected << FocusWidgetOf(*panel);
    QScrollBar *page = dashboard->ScrollArea()->verticalScrollBar();
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(rig.host->windowHandle(), Qt::Key_Tab);
        QVERIFY2(expected[i]->hasFocus(), qPrintable(u"stop %1 is %2"_s.arg(i).arg(
                                              QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                          : u"none"_s)));
        // Stops 0 to 5 are the five controls of the tool bar and the scroll area, so stop 6 is
        // panel 0 and stop 13 is panel 7. This 6, here and in the index below, has to change with
        // the list above.
        if (i < 6)
            continue;
        // The focused panel shows its frame and is scrolled into view.
        const TcvReportBase &panel = *panels[size_t(i - 6)];
        auto *frame = panel.MainLayout()->findChild<QWidget *>(u"FocusFrame"_s);
        QVERIFY(frame && frame->isVisible());
        const int top = int(panel.Top());
        const int viewHeight = dashboard->ScrollArea()->viewport()->height();
        // Only the top edge has to be in view, so a panel taller than the viewport can pass. With
        // the page at 300 and a viewport 400 high, tops from 300 to 699 are accepted. The check is
        // retried because the scrolling may settle after the key press.
        QTRY_VERIFY2(page->value() <= top && top < page->value() + viewHeight,
                 qPrintable(u"panel %1 at %2, view from %3"_s.arg(i - 6).arg(top).arg(page->value())));
    }
    QVERIFY(page->value() > 0);
    // And back.
    QTest::keyClick(rig.host->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
    // One step back from the last stop is the panel before it, and the frame of the panel just
    // left must go with the focus.
    QVERIFY(expected[expected.size() - 2]->hasFocus());
    QVERIFY(!panels.back()->MainLayout()->findChild<QWidget *>(u"FocusFrame"_s)->isVisible());
}

void tst_DashboardKeys::refreshFromTheToolBar_keepsTheKeyboardThere()
{
    Rig rig;
    TformDashboard *dashboard = ShowDemo(rig);
    QVERIFY(QTest::qWaitForWindowActive(rig.host.get()));
    TDC_WAIT_IDLE(dashboard);
    auto *refresh = dashboard->ToolBar()->findChild<QWidget *>(u"btnRefresh"_s);
    refresh->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(refresh->hasFocus());

    // The bar is disabled while the page is fetched, which takes the focus from it.
    QSignalSpy refreshed(dashboard, &TformDashboard::refreshFinished);
    // Space presses the focused button, so the refresh is started from the keyboard and the focus
    // is on the button when the bar is disabled.
    QTest::keyClick(rig.host->windowHandle(), Qt::Key_Space);
    QTRY_COMPARE(refreshed.size(), 1);
    TDC_WAIT_IDLE(dashboard);
    QVERIFY(refresh->hasFocus());
    // Tab goes on from it, to the page.
    QTest::keyClick(rig.host->windowHandle(), Qt::Key_Tab);
    QVERIFY(dashboard->ScrollArea()->hasFocus());

    // Moved by the user while the refresh runs: it stays where they put it.
    refresh->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(refresh->hasFocus());
    // Limits the handler to the first time the button loses the focus, so that later focus changes
    // do not move it again.
    bool moved = false;
    const QMetaObject::Connection watch =
        connect(qApp, &QApplication::focusChanged, dashboard, [&](QWidget *old, QWidget *) {
            if (old == refresh && !moved) {
                moved = true;
                // Posted to the event loop so that it runs after the current focus change has
                // finished, not from inside its signal. The mouse reason stands for a click by the
                // user.
                QTimer::singleShot(0, dashboard, [dashboard] { dashboard->ScrollArea()->setFocus(Qt::MouseFocusReason); });
            }
        });
    QTest::keyClick(rig.host->windowHandle(), Qt::Key_Space);
    // The spy has counted since before the first refresh, so the second one brings it to 2.
    QTRY_COMPARE(refreshed.size(), 2);
    TDC_WAIT_IDLE(dashboard);
    // The handler holds references to locals of this test, so it is cut off as soon as the second
    // refresh is done.
    disconnect(watch);
    QVERIFY(moved);
    QVERIFY(dashboard->ScrollArea()->hasFocus());
}

void tst_DashboardKeys::screenReaders_hearNamedControlsAndTheNotice()
{
    Rig rig;
    QList<FixtureStore> stores = DashboardApiFixture::company(3);
    // The second store is 150 minutes late, two and a half hours; the notice gives whole hours, so
    // "2 hours" is expected below. Stores and panels are set before signing in, so that the first
    // page already has them.
    stores[1].lateMinutes = u"150"_s;
    rig.dash->setStores(stores);
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Sales  (S001,S002)"_s}));
    QVERIFY(rig.SignIn());
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);

    QCOMPARE(AccessibleName(dashboard->ToolBar()->findChild<QWidget *>(u"btnScaleText"_s)), u"Text size"_s);
    QCOMPARE(AccessibleName(dashboard->ToolBar()->findChild<QWidget *>(u"btnRefresh"_s)), u"Refresh"_s);
    QVERIFY(AccessibleName(dashboard->ToolBar()->findChild<QWidget *>(u"btnChangeDate"_s)).startsWith(u"Business day: "_s));
    QCOMPARE(AccessibleName(dashboard->ToolBar()->findChild<QWidget *>(u"btnSmaller"_s)), u"Smaller text"_s);
    QCOMPARE(AccessibleName(dashboard->ToolBar()->findChild<QWidget *>(u"btnLarger"_s)), u"Larger text"_s);

    // Only one report is configured. The second panel is the notice for the late store, and it
    // comes first, with the grid behind it.
    QCOMPARE(dashboard->ReportPanels().size(), size_t(2));
    auto *notice = dynamic_cast<TcvReportMessage *>(dashboard->ReportPanels().front().get());
    QVERIFY(notice);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(notice->MainLayout());
    QCOMPARE(iface->text(QAccessible::Name), u"Stores not sending data"_s);
    // Only the end of the sentence is compared, which leaves the test independent of how the store
    // is named at its start.
    QVERIFY2(iface->text(QAccessible::Description).endsWith(u" has not sent information for 2 hours."_s),
             qPrintable(iface->text(QAccessible::Description)));
    // Without this a keyboard user could not land on the notice and have it read out.
    QVERIFY(iface->state().focusable);

    auto *grid = dynamic_cast<TcvReportGrid *>(dashboard->ReportPanels().back().get());
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid->GridLayout());
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->text(QAccessible::Name), grid->Title());
}

void tst_DashboardKeys::panels_followTheWindowsWidth()
{
    Rig rig;
    rig.dash->setStores(DashboardApiFixture::company(40));
    QStringList codes;
    // The number is padded with zeros to three digits, giving S001 to S040. Forty stores make the
    // grid's content wider than the window at each size tried here, which check() relies on.
    for (int i = 1; i <= 40; ++i)
        codes << u"S%1"_s.arg(i, 3, 10, QChar(u'0'));
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText(
                                      {u"Hourly Sales  (%1)"_s.arg(codes.join(u',')),
                                       u"Sales Chart - Week to Date  (S001,S002,S003)"_s}));
    QVERIFY(rig.SignIn());
    rig.host->resize(800, 700);
    TformDashboard *dashboard = rig.Show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.host.get()));
    TDC_WAIT_IDLE(dashboard);
    auto *grid = dynamic_cast<TcvReportGrid *>(dashboard->ReportPanels().front().get());
    QVERIFY(grid);
    QScrollArea *view = dashboard->ScrollArea();

    // Reads the viewport's width anew on each call, so it fits any window size. The grid's content
    // must be wider than the viewport while the panel fills it to within 20 pixels and scrolls by
    // its own bar; the page itself must not scroll sideways. A failed QVERIFY in here leaves only
    // the lambda: the failure is recorded and the test goes on.
    const auto check = [&] {
        const int room = view->viewport()->width();
        QVERIFY(grid->ContentWidth() > float(room));
        QVERIFY2(grid->Width() <= float(room) && grid->Width() >= float(room) - 20,
                 qPrintable(u"grid %1 in %2"_s.arg(grid->Width()).arg(room)));
        QVERIFY(!grid->HorizontalBar()->isHidden());
        QVERIFY(dashboard->Page()->width() <= room);
        QVERIFY(view->horizontalScrollBar()->maximum() == 0 || view->horizontalScrollBar()->isHidden());
        for (const auto &panel : dashboard->ReportPanels())
            QVERIFY(panel->Width() <= float(room));
    };
    check();
    // The chart (700 wide at scale 1) fits; at scale 2 it is narrowed to the window.
    Action(*dashboard, u"actLarger"_s)->trigger();
    Action(*dashboard, u"actLarger"_s)->trigger();
    Action(*dashboard, u"actLarger"_s)->trigger();
    Action(*dashboard, u"actLarger"_s)->trigger();
    // Four steps of 0.25 up from 1.
    QCOMPARE(dashboard->ScaleFactor(), 2.0f);
    check();

    rig.host->resize(1200, 700);
    // The resize reaches the viewport through events, so the new width is awaited; otherwise
    // check() would measure the old layout.
    QTRY_VERIFY(view->viewport()->width() > 1100);
    check();
    // One step down to 1.75, where a chart of 700 would be 1225 wide and still has to be narrowed
    // to a window of 1200.
    Action(*dashboard, u"actSmaller"_s)->trigger();
    check();
}

void tst_DashboardKeys::touch_fingerScrollsThePage()
{
    Rig rig;
    TformDashboard *dashboard = ShowDemo(rig, {900, 500});
    QVERIFY(QTest::qWaitForWindowActive(rig.host.get()));
    TDC_WAIT_IDLE(dashboard);
    const std::unique_ptr<QPointingDevice> touch(QTest::createTouchDevice()); // ours to free
    QWindow *window = rig.host->windowHandle();
    QWidget *viewport = dashboard->ScrollArea()->viewport();
    QScrollBar *page = dashboard->ScrollArea()->verticalScrollBar();
    QCOMPARE(page->value(), 0);

    // Touch events go to the window, so the point is mapped from the viewport to the host. It
    // starts low down to leave room for the finger to travel upwards.
    QPoint at = viewport->mapTo(rig.host.get(), QPoint(450, 400));
    QTest::touchEvent(window, touch.get()).press(0, at, window);
    for (int i = 0; i < 15; ++i) {
        // Fifteen moves of 20 take the finger 300 pixels up. The pauses give the moves distinct
        // times, as a real finger would. Only 100 pixels of scrolling are asked for below, because
        // part of the way may pass before the gesture is recognised.
        at.ry() -= 20;
        QTest::qWait(10);
        QTest::touchEvent(window, touch.get()).move(0, at, window);
    }
    QTest::touchEvent(window, touch.get()).release(0, at, window);
    QTRY_VERIFY(page->value() > 100);
    // Sideways the page never moves.
    QCOMPARE(dashboard->ScrollArea()->horizontalScrollBar()->value(), 0);
}

void tst_DashboardKeys::touch_pinchStepsTheTextSize()
{
    Rig rig;
    TformDashboard *dashboard = ShowDemo(rig);
    QVERIFY(QTest::qWaitForWindowActive(rig.host.get()));
    TDC_WAIT_IDLE(dashboard);
    const std::unique_ptr<QPointingDevice> touch(QTest::createTouchDevice()); // ours to free
    QWindow *window = rig.host->windowHandle();
    QWidget *viewport = dashboard->ScrollArea()->viewport();
    const QPoint center = viewport->mapTo(rig.host.get(), viewport->rect().center());

    // Two fingers 40 apart spread to 160 apart: more than four steps of 1.25, however far
    // they moved before the pinch was recognised; the scale stops at 2.
    QTest::touchEvent(window, touch.get()).press(0, center - QPoint(20, 0), window).press(1, center + QPoint(20, 0), window);
    // d is half the distance between the fingers, so each move adds 10. If the pinch is recognised
    // only at a distance of 60, the rest still spreads by 160 / 60, about 2.67, which is more than
    // four factors of 1.25 (about 2.44).
    for (int d = 25; d <= 80; d += 5) {
        QTest::qWait(10);
        // Both fingers are chained in one statement because the sequence is sent when the
        // temporary is destroyed at its end; two statements would make two separate events.
        QTest::touchEvent(window, touch.get()).move(0, center - QPoint(d, 0), window).move(1, center + QPoint(d, 0), window);
    }
    QTest::touchEvent(window, touch.get()).release(0, center - QPoint(80, 0), window).release(1, center + QPoint(80, 0), window);
    QTRY_COMPARE(dashboard->ScaleFactor(), 2.0f);
    QCOMPARE(TestModule::RestartedModule().ScaleFactor(), 2.0f);

    // Closing by a third: one step down (a fourth would take two).
    QTest::touchEvent(window, touch.get()).press(0, center - QPoint(60, 0), window).press(1, center + QPoint(60, 0), window);
    // From 120 apart to 80 is a factor of 1.5: past one step of 1.25 but short of two, which need
    // 1.5625. The scale therefore goes from 2 to 1.75.
    for (int d = 55; d >= 40; d -= 5) {
        QTest::qWait(10);
        QTest::touchEvent(window, touch.get()).move(0, center - QPoint(d, 0), window).move(1, center + QPoint(d, 0), window);
    }
    QTest::touchEvent(window, touch.get()).release(0, center - QPoint(40, 0), window).release(1, center + QPoint(40, 0), window);
    QTRY_COMPARE(dashboard->ScaleFactor(), 1.75f);
}

void tst_DashboardKeys::touch_longPressOpensThePanelsContextMenu()
{
    Rig rig;
    TformDashboard *dashboard = ShowDemo(rig);
    QVERIFY(QTest::qWaitForWindowActive(rig.host.get()));
    TDC_WAIT_IDLE(dashboard);
    // The demo's panels are of several kinds; the first graph among them is used.
    TcvReportGraph *graph = nullptr;
    for (const auto &panel : dashboard->ReportPanels())
        if (!graph)
            graph = dynamic_cast<TcvReportGraph *>(panel.get());
    QVERIFY(graph);
    dashboard->ScrollArea()->ensureWidgetVisible(graph->MainLayout());
    QChartView *view = graph->ChartView();
    // Mapped only after the scrolling above, since that changes where the chart lies in the
    // window.
    const QPoint at = view->mapTo(rig.host.get(), view->rect().center());

    QStringList entries;
    bool menuSeen = false;
    // Looks for the menu every 20 ms from the event loop. A menu run by exec() holds up the code
    // that opened it until it closes, so its entries are read and it is closed from here and not
    // after the press.
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, this, [&] {
        // The cast gives null when no pop-up is open or when it is not a menu, so those ticks do
        // nothing.
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            menuSeen = true;
            for (const QAction *action : menu->actions())
                entries << action->text();
            menu->close();
        }
    });
    closer.start();
    // Shortens the hold to 300 ms. The setting is static, so it applies to the whole application
    // and stays after this test.
    QTapAndHoldGesture::setTimeout(300);
    const std::unique_ptr<QPointingDevice> touch(QTest::createTouchDevice()); // ours to free
    QWindow *window = rig.host->windowHandle();
    QTest::touchEvent(window, touch.get()).press(0, at, window);
    // The finger is neither moved nor lifted until the menu has been seen, so that the press
    // counts as a hold and not as a tap or a scroll.
    QTRY_VERIFY(menuSeen);
    QTest::touchEvent(window, touch.get()).release(0, at, window);
    QVERIFY(entries.contains(u"Show as table"_s));
}

// Supplies main() with a QApplication, which widgets need. The generated moc code is included
// after it because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(tst_DashboardKeys)
#include "tst_dashboard_keys.moc"
