// The dashboard's context menus: a right click on a panel opens the panel's menu, on the
// background the page's; each entry copies or saves what is shown; a failure is told in
// an error box and leaves no file.

#include "dashboard_test_rig.h"

#include "export/export_menu.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace DashboardTest;
using namespace Qt::StringLiterals;

namespace {

// The menu that a right click at a point of the page opens, or null.
QMenu *RightClick(QWidget *widget, QPoint at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &event);
    QMenu *menu = nullptr;
    (void)QTest::qWaitFor([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *shown = qobject_cast<QMenu *>(top); shown && shown->isVisible())
                menu = shown;
        return menu != nullptr;
    });
    return menu;
}

QStringList Entries(const QMenu *menu)
{
    QStringList names;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            names << action->objectName();
    return names;
}

// Answers the file dialog with a path and remembers what it was asked.
struct Chooser
{
    QString answer;
    QString suggested;
    QString caption;

    Chooser()
    {
        SetExportFileChooser([this](QWidget *, const QString &sCaption, const QString &sSuggested, const QString &) {
            caption = sCaption;
            suggested = sSuggested;
            return answer;
        });
    }
    ~Chooser() { SetExportFileChooser({}); }
};

void Refresh(TformDashboard *dashboard)
{
    QSignalSpy finished(dashboard, &TformDashboard::refreshFinished);
    dashboard->StartRefresh();
    QTRY_COMPARE(finished.size(), 1);
}

// A dashboard of one hourly grid over one store, its first refresh done; null when it
// cannot be brought there.
TformDashboard *OneGrid(Rig &rig)
{
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Sales  (S001)"_s}));
    rig.dash->setStores(DashboardApiFixture::company(1));
    if (!rig.SignIn())
        return nullptr;
    TformDashboard *dashboard = rig.Show();
    return dashboard && QTest::qWaitFor([&] { return Rig::Idle(dashboard); }, 15000) ? dashboard : nullptr;
}

QByteArray Contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class tst_ExportMenus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void panelAndPageMenus_saveWhatIsShown();
    void failedSave_toldAndNothingLeft();
    void menuOutlivesARefresh_actsOnThePanelNowThere();
};

void tst_ExportMenus::panelAndPageMenus_saveWhatIsShown()
{
    Rig rig;
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Sales  (S001,S002)"_s,
                                                                   u"Sales Chart - Week to Date  (S001,S002)"_s}));
    rig.dash->setStores(DashboardApiFixture::company(2));
    QVERIFY(rig.SignIn());
    TformDashboard *dashboard = rig.Show();
    TDC_WAIT_IDLE(dashboard);
    QCOMPARE(dashboard->ReportPanels().size(), size_t(2));
    QVERIFY(dashboard->AsOf().isValid());
    QTemporaryDir dir;
    Chooser chooser;

    // A right click on the grid: the panel's entries.
    TcvReportBase *grid = dashboard->ReportPanels().front().get();
    QWidget *page = dashboard->Page();
    QMenu *menu = RightClick(page, grid->MainLayout()->geometry().center());
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), u"PanelMenu"_s);
    const QStringList panelEntries{u"actCopy"_s, u"actSaveCsv"_s, u"actSaveExcel"_s, u"actSavePng"_s, u"actSavePng2x"_s};
    QCOMPARE(Entries(menu), panelEntries);

    // Copy: the grid's cells as tab-separated text and as an HTML table.
    menu->findChild<QAction *>(u"actCopy"_s)->trigger();
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied && copied->hasHtml());
    QVERIFY2(copied->text().startsWith(u"Time\t"_s), qPrintable(copied->text()));
    QVERIFY(copied->text().contains(u"\nTotals\t"_s) || copied->text().contains(u"\tTotals\t"_s));
    QVERIFY(copied->html().contains(u"<th>Time</th>"_s));

    // Save as CSV: the dialog suggests the documents folder and a name with the company,
    // the panel and the day; the file holds the panel's block.
    chooser.answer = dir.filePath(u"grid"_s);
    menu->findChild<QAction *>(u"actSaveCsv"_s)->trigger();
    menu->close();
    QTRY_VERIFY(QFileInfo::exists(dir.filePath(u"grid.csv"_s)));
    QCOMPARE(QFileInfo(chooser.suggested).fileName(), u"Harbor Cafe - Hourly Sales - 2016-03-05.csv"_s);
    QCOMPARE(QFileInfo(chooser.suggested).path(),
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QVERIFY(Contents(dir.filePath(u"grid.csv"_s)).startsWith("Hourly Sales\r\nTime,"));

    // A right click beside the panels: the page's entries, then PDF and printing.
    const QPoint beside(page->width() - 2, page->height() - 2);
    menu = RightClick(page, beside);
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), u"PageMenu"_s);
    QCOMPARE(Entries(menu), panelEntries + QStringList({u"actExportPdf"_s, u"actPrint"_s}));
    chooser.answer = dir.filePath(u"page.xlsx"_s);
    menu->findChild<QAction *>(u"actSaveExcel"_s)->trigger();
    QTRY_VERIFY(QFileInfo::exists(dir.filePath(u"page.xlsx"_s)));
    chooser.answer = dir.filePath(u"page.pdf"_s);
    menu->findChild<QAction *>(u"actExportPdf"_s)->trigger();
    QTRY_VERIFY(QFileInfo::exists(dir.filePath(u"page.pdf"_s)));
    QCOMPARE(QFileInfo(chooser.suggested).fileName(), u"Harbor Cafe - Dashboard - 2016-03-05.pdf"_s);
    QVERIFY(Contents(dir.filePath(u"page.pdf"_s)).startsWith("%PDF"));
    chooser.answer = dir.filePath(u"page.png"_s);
    menu->findChild<QAction *>(u"actSavePng2x"_s)->trigger();
    QTRY_VERIFY(QFileInfo::exists(dir.filePath(u"page.png"_s)));
    const QSize pictureSize = QImage(dir.filePath(u"page.png"_s)).size();
    QCOMPARE(pictureSize, page->size() * 2);
    menu->close();

    // A cancelled dialog writes nothing.
    chooser.answer.clear();
    grid->ShowMenu(page->mapToGlobal(QPoint(20, 20)));
    menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    menu->findChild<QAction *>(u"actSaveExcel"_s)->trigger();
    menu->close();
    QTest::qWait(50);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 4);
    QVERIFY(rig.dialogs.shown.isEmpty());
}

void tst_ExportMenus::failedSave_toldAndNothingLeft()
{
    Rig rig;
    TformDashboard *dashboard = OneGrid(rig);
    QVERIFY(dashboard);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"taken.pdf"_s));
    Chooser chooser;
    chooser.answer = dir.filePath(u"taken.pdf"_s);
    QMenu *menu = RightClick(dashboard->Page(), QPoint(dashboard->Page()->width() - 2, dashboard->Page()->height() - 2));
    QVERIFY(menu);
    menu->findChild<QAction *>(u"actExportPdf"_s)->trigger();
    menu->close();
    QTRY_COMPARE(rig.dialogs.shown.size(), 1);
    QCOMPARE(rig.dialogs.shown.front().kind, DialogKind::Error);
    QVERIFY2(rig.dialogs.shown.front().text.contains(u"Cannot save"_s), qPrintable(rig.dialogs.shown.front().text));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A refresh while a panel's menu is open (the window became active) rebuilds the page:
// the entry acts on the panel now at that place, or says that it has gone.
void tst_ExportMenus::menuOutlivesARefresh_actsOnThePanelNowThere()
{
    Rig rig;
    TformDashboard *dashboard = OneGrid(rig);
    QVERIFY(dashboard);
    QTemporaryDir dir;
    Chooser chooser;
    chooser.answer = dir.filePath(u"after.csv"_s);

    QWidget *page = dashboard->Page();
    QMenu *menu = RightClick(page, dashboard->ReportPanels().front()->MainLayout()->geometry().center());
    QVERIFY(menu);
    QPointer<QMenu> watch(menu);
    Refresh(dashboard);
    QVERIFY(watch);
    menu->findChild<QAction *>(u"actSaveCsv"_s)->trigger();
    QTRY_VERIFY(QFileInfo::exists(chooser.answer));
    QVERIFY(Contents(chooser.answer).startsWith("Hourly Sales\r\nTime,"));

    // The panel list changed: nothing is written, and the user is told.
    rig.dash->setPanels(kUser.id, DashboardApiFixture::panelsText({u"Hourly Order Count  (S001)"_s}));
    chooser.answer = dir.filePath(u"gone.csv"_s);
    Refresh(dashboard);
    QVERIFY(watch);
    menu->findChild<QAction *>(u"actSaveCsv"_s)->trigger();
    menu->close();
    QTRY_COMPARE(rig.dialogs.shown.size(), 1);
    QCOMPARE(rig.dialogs.shown.front().kind, DialogKind::Message);
    QTest::qWait(50);
    QVERIFY(!QFileInfo::exists(chooser.answer));
}

QTEST_MAIN(tst_ExportMenus)
#include "tst_export_menus.moc"
