/*
 * Fills context menus with the entries that copy, save or print, and carries them out. Choosing an
 * entry runs its handler at once; for a file or the printer the handler collects what it needs and
 * hands the rest to Later, where the dialog opens, the writer runs and a failure is shown.
 * Whatever crosses into that later step is held by value or through a QPointer, because the
 * widgets may be gone by then. The file chooser is state shared by the whole process.
 */
#include "export/export_menu.h"

#include "export/export_csv.h"
#include "export/export_xlsx.h"
#include "export/panel_export.h"
#include "panels/report_base.h"
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Long enough for any title, short enough for every file system with a folder in front.
constexpr qsizetype kMostNameLength = 150;

// Built on first use, so it does not depend on the order in which static objects are initialised.
// It starts empty, which means the file dialog.
ExportFileChooser &Chooser()
{
    static ExportFileChooser chooser;
    return chooser;
}

QString AskFile(QWidget *parent, const QString &sCaption, const QString &sName, const QString &sFilter,
                const QString &sSuffix)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt returns an empty path when it cannot determine the documents folder.
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString suggested = QDir(folder).filePath(sName);
    QString chosen = Chooser() ? Chooser()(parent, sCaption, suggested, sFilter)
                               : QFileDialog::getSaveFileName(parent, sCaption, suggested, sFilter);
    // "report" becomes "report.csv", while a name that already has a suffix is kept, even a
    // different one. An empty name means cancelled and must stay empty, since the callers test for
    // it.
    if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += u'.' + sSuffix;
    return chosen;
}

// The rest of an entry's work runs from the event loop, after the menu has closed: the
// menu and its entries may be gone by the time a dialog it opens returns.
void Later(std::function<void()> work)
{
    // The context is the application object, not the menu or its action, so the work still runs
    // after those are deleted.
    QTimer::singleShot(0, qApp, std::move(work));
}

void Report(bool boSaved, const QString &sError)
{
    if (!boSaved)
        Dialogs::ShowError(sError);
}

// The object name stays the same in every language, unlike the text. The action is also the
// connection's context, so the handler goes when the action does.
QAction *AddEntry(QMenu &menu, const char *name, const QString &sText, std::function<void()> work)
{
    QAction *action = menu.addAction(sText);
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, action, std::move(work));
    return action;
}

// Plain values that delayed work can carry along without holding on to the page's view.
struct Facts
{
    QString companyName;
    QDate businessDay;
    QDateTime asOf;
};

// Without a page source the facts stay empty: the file name then leaves out the company and the
// day, and the page has no heading.
Facts FactsOf(const ExportPageSource &page)
{
    if (!page)
        return {};
    const ExportPageView view = page();
    return {view.companyName, view.businessDay, view.asOf};
}

ExportPage PageOf(const Facts &facts, const QList<ExportTable> &tables)
{
    ExportPage page;
    page.companyName = facts.companyName;
    page.businessDay = facts.businessDay;
    page.asOf = facts.asOf;
    page.tables = tables;
    return page;
}

QString CsvFilter() { return QCoreApplication::translate("Export", "CSV files (*.csv)"); }
QString ExcelFilter() { return QCoreApplication::translate("Export", "Excel workbooks (*.xlsx)"); }
QString PngFilter() { return QCoreApplication::translate("Export", "PNG pictures (*.png)"); }
QString PdfFilter() { return QCoreApplication::translate("Export", "PDF documents (*.pdf)"); }

// The tables are copied into the delayed work, so the file holds the figures as they were when the
// entry was chosen, even if the page is rebuilt while the dialog is open.
void SaveTablesLater(QWidget *parent, const Facts &facts, const QString &sWhat, const QList<ExportTable> &tables,
                     bool boExcel)
{
    // Turns null if the window is destroyed before the work runs; the dialog then opens without a
    // parent.
    QPointer<QWidget> owner(parent);
    Later([owner, facts, sWhat, tables, boExcel] {
        const QString suffix = boExcel ? QStringLiteral("xlsx") : QStringLiteral("csv");
        const QString file = AskFile(owner, boExcel ? QCoreApplication::translate("Export", "Save as Excel") : QCoreApplication::translate("Export", "Save as CSV"),
                                     ExportFileName(facts.companyName, sWhat, facts.businessDay, suffix),
                                     boExcel ? ExcelFilter() : CsvFilter(), suffix);
        if (file.isEmpty())
            return;
        QString error;
        const ExportPage page = PageOf(facts, tables);
        // One panel's CSV is its block alone; a workbook keeps the heading facts.
        if (boExcel)
            Report(SaveXlsx(page, file, &error), error);
        else if (tables.size() == 1)
            Report(SaveCsv(tables.front(), file, &error), error);
        else
            Report(SaveCsv(page, file, &error), error);
    });
}

// The picture is drawn here, before Later, because the widget is passed by reference and may no
// longer exist when the delayed work runs. A failure to draw is carried along with the picture.
void SavePictureLater(QWidget *parent, const Facts &facts, const QString &sWhat, const QWidget &widget, qreal nRatio)
{
    QString error;
    const QImage picture = PictureOf(widget, nRatio, &error);
    QPointer<QWidget> owner(parent);
    Later([owner, facts, sWhat, picture, error] {
        // Checked before asking for a name, so that the user does not choose a file for a picture
        // that could not be made.
        if (picture.isNull()) {
            Dialogs::ShowError(QCoreApplication::translate("Export", "Cannot save a picture: ") + error);
            return;
        }
        const QString file = AskFile(owner, QCoreApplication::translate("Export", "Save as PNG"),
                                     ExportFileName(facts.companyName, sWhat, facts.businessDay, QStringLiteral("png")),
                                     PngFilter(), QStringLiteral("png"));
        if (file.isEmpty())
            return;
        QString saveError;
        Report(SavePng(picture, file, &saveError), saveError);
    });
}

void AddPictureEntries(QMenu &menu, qreal screenRatio, const std::function<void(qreal)> &save)
{
    AddEntry(menu, "actSavePng", QCoreApplication::translate("Export", "Save as PNG…"), [save, screenRatio] { save(screenRatio); });
    // At a ratio of 1.5 both entries appear; at 2 or more the first one already saves at least as
    // many pixels.
    if (screenRatio < 2)
        AddEntry(menu, "actSavePng2x", QCoreApplication::translate("Export", "Save as PNG at 2×…"), [save] { save(2); });
}

// Stands for the panel title in the whole page's file names, and is the fallback when a name comes
// out empty.
const QString kPageName = QStringLiteral("Dashboard");

// The panel of an entry, or null after telling the user that it has gone.
const TcvReportBase *StillThere(const ExportPanelSource &panel)
{
    // A panel without a layout counts as gone too: the callers use MainLayout() unchecked for the
    // window and the picture.
    const TcvReportBase *now = panel ? panel() : nullptr;
    if (now && now->MainLayout())
        return now;
    Dialogs::ShowMessage(QCoreApplication::translate("Export", "The page has been built anew since the menu opened. Open the panel's menu "
                                                     "again."));
    return nullptr;
}

} // namespace

// The panel found now serves to decide whether to add the entries and to read the pixel ratio. The
// handlers capture the source instead of this pointer, which may be stale by the time an entry is
// chosen.
void AddPanelExportActions(QMenu &menu, const ExportPanelSource &panel, const ExportPageSource &page)
{
    const TcvReportBase *opened = panel ? panel() : nullptr;
    if (!opened || !opened->MainLayout())
        return;
    AddEntry(menu, "actCopy", QCoreApplication::translate("Export", "Copy"), [panel] {
        if (const TcvReportBase *p = StillThere(panel))
            QGuiApplication::clipboard()->setMimeData(ClipboardData({TableOfPanel(*p)}));
    });
    // The panel pointer is used up within the handler; what goes on to the delayed work is its
    // table, its title and its window.
    AddEntry(menu, "actSaveCsv", QCoreApplication::translate("Export", "Save as CSV…"), [panel, page] {
        if (const TcvReportBase *p = StillThere(panel))
            SaveTablesLater(p->MainLayout()->window(), FactsOf(page), p->Title(), {TableOfPanel(*p)}, false);
    });
    AddEntry(menu, "actSaveExcel", QCoreApplication::translate("Export", "Save as Excel…"), [panel, page] {
        if (const TcvReportBase *p = StillThere(panel))
            SaveTablesLater(p->MainLayout()->window(), FactsOf(page), p->Title(), {TableOfPanel(*p)}, true);
    });
    AddPictureEntries(menu, opened->MainLayout()->devicePixelRatioF(), [panel, page](qreal ratio) {
        if (const TcvReportBase *p = StillThere(panel))
            SavePictureLater(p->MainLayout()->window(), FactsOf(page), p->Title(), *p->MainLayout(), ratio);
    });
}

// The handlers hold pageWidget as a plain pointer, so it must live for as long as the entries can
// be chosen.
void AddPageExportActions(QMenu &menu, QWidget *pageWidget, const ExportPageSource &page)
{
    if (!pageWidget || !page)
        return;
    AddEntry(menu, "actCopy", QCoreApplication::translate("Export", "Copy"),
             [page] { QGuiApplication::clipboard()->setMimeData(ClipboardData(page().Figures().tables)); });
    AddEntry(menu, "actSaveCsv", QCoreApplication::translate("Export", "Save as CSV…"), [page, pageWidget] {
        SaveTablesLater(pageWidget->window(), FactsOf(page), kPageName, page().Figures().tables, false);
    });
    AddEntry(menu, "actSaveExcel", QCoreApplication::translate("Export", "Save as Excel…"), [page, pageWidget] {
        SaveTablesLater(pageWidget->window(), FactsOf(page), kPageName, page().Figures().tables, true);
    });
    AddPictureEntries(menu, pageWidget->devicePixelRatioF(), [page, pageWidget](qreal ratio) {
        SavePictureLater(pageWidget->window(), FactsOf(page), kPageName, *pageWidget, ratio);
    });
    menu.addSeparator();
    AddEntry(menu, "actExportPdf", QCoreApplication::translate("Export", "Export PDF…"), [page, pageWidget] {
        // The window is looked up while the page widget is at hand; the delayed work gets the
        // guarded pointer and the page source, never the widget itself.
        QPointer<QWidget> owner(pageWidget->window());
        Later([owner, page] {
            // These facts serve the suggested name; the contents are asked for again after the
            // dialog.
            const Facts facts = FactsOf(page);
            const QString file = AskFile(owner, QCoreApplication::translate("Export", "Export PDF"),
                                         ExportFileName(facts.companyName, kPageName, facts.businessDay,
                                                        QStringLiteral("pdf")),
                                         PdfFilter(), QStringLiteral("pdf"));
            if (file.isEmpty())
                return;
            // The page as it stands now: it may have been built anew while the dialog was open.
            QString error;
            Report(SavePdf(page(), file, &error), error);
        });
    });
    AddEntry(menu, "actPrint", QCoreApplication::translate("Export", "Print…"), [page, pageWidget] {
        QPointer<QWidget> owner(pageWidget->window());
        Later([owner, page] {
            QPrinter printer(QPrinter::HighResolution);
            // Set before the preview starts painting on this printer.
            printer.setResolution(PageResolution(page()));
            printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
            const Facts facts = FactsOf(page);
            printer.setDocName(ExportFileName(facts.companyName, kPageName, facts.businessDay, {}));
            QPrintPreviewDialog preview(&printer, owner);
            preview.setObjectName(QStringLiteral("PrintPreview"));
            QString error;
            // The preview asks for painting whenever it needs its pages, so this can run more than
            // once, and takes the page anew each time. The references to locals hold because the
            // painting happens inside exec().
            QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *target) {
                // No pages and no reason given would otherwise close without a word to the user.
                if (PaintPages(*target, page(), &error) == 0 && error.isEmpty())
                    error = QCoreApplication::translate("Export", "nothing could be drawn");
            });
            preview.exec();
            // Shown after the preview has closed rather than from within a paint request.
            if (!error.isEmpty())
                Dialogs::ShowError(QCoreApplication::translate("Export", "Cannot print the page: ") + error);
        });
    });
}

// "Uptown Bistro", "Sales: today", 1 May 2024 and "csv" give "Uptown Bistro - Sales_ today -
// 2024-05-01.csv".
QString ExportFileName(const QString &sCompany, const QString &sWhat, QDate dDay, const QString &sSuffix)
{
    QStringList parts;
    // A blank part drops out together with its separator, as does an invalid day. simplified()
    // also turns tabs and line breaks within a part into single spaces, so these do not end up as
    // underscores below.
    for (const QString &part : {sCompany, sWhat, ExportDayText(dDay)})
        if (!part.trimmed().isEmpty())
            parts << part.simplified();
    QString name = parts.join(QStringLiteral(" - "));
    for (QChar &c : name)
        if (QStringView(u"/\\:*?\"<>|").contains(c) || c.category() == QChar::Other_Control)
            c = u'_';
    // The length counts UTF-16 units without the suffix. If the 150th unit is the first half of a
    // surrogate pair, the cut falls one earlier, at 149, so that no half character is left at the
    // end.
    if (name.size() > kMostNameLength)
        name = name.left(name.at(kMostNameLength - 1).isHighSurrogate() ? kMostNameLength - 1 : kMostNameLength);
    // A leading dot hides a file on Unix. ".net" becomes "_net" and "..a" becomes "_.a".
    while (name.startsWith(u'.'))
        name[0] = u'_';
    if (name.isEmpty())
        name = kPageName;
    // The print job's name passes no suffix and so gets no trailing dot.
    return sSuffix.isEmpty() ? name : name + u'.' + sSuffix;
}

void SetExportFileChooser(ExportFileChooser chooser)
{
    // Takes effect with the next question, since AskFile looks the chooser up each time.
    Chooser() = std::move(chooser);
}
