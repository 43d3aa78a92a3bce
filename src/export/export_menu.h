#pragma once
// The export entries of the context menus: a panel is copied or saved as CSV, Excel or
// PNG; the whole page the same way, and also as PDF and on paper.
//
// A file dialog and the print preview run event loops of their own, during which the
// page may be built anew: a panel's figures and picture are taken when its entry is
// chosen, the page's when they are written (through an ExportPageSource), and no entry
// keeps a panel beyond that. Every file is written aside and renamed into place; a
// failure is shown in an error box and leaves no file behind.

#include "export/page_render.h"

#include <QDate>
#include <QString>

#include <functional>

class QMenu;
class QWidget;
class TcvReportBase;

// The page as it stands when asked.
using ExportPageSource = std::function<ExportPageView()>;
// The panel a menu was opened on, as it stands when an entry is chosen; null once it
// has left the page (the entry then says so and does nothing).
using ExportPanelSource = std::function<const TcvReportBase *()>;

// Copy, Save as CSV..., Save as Excel..., Save as PNG... (at the screen's pixel ratio)
// and, on a screen of less than twice that, Save as PNG at 2x....
void AddPanelExportActions(QMenu &menu, const ExportPanelSource &panel, const ExportPageSource &page);
// The same entries for the whole page, then Export PDF... and Print....
void AddPageExportActions(QMenu &menu, QWidget *pageWidget, const ExportPageSource &page);

// A file name for an export: "company - what - yyyy-MM-dd.suffix", each part left out
// when empty, with characters no file system takes replaced by "_".
QString ExportFileName(const QString &sCompany, const QString &sWhat, QDate dDay, const QString &sSuffix);

// Asks for the file to save: a caption, the suggested path, a filter; empty when the
// user cancels. Production asks with a file dialog in the documents folder; tests set
// their own (an empty function puts the dialog back).
using ExportFileChooser =
    std::function<QString(QWidget *parent, const QString &sCaption, const QString &sSuggested, const QString &sFilter)>;
void SetExportFileChooser(ExportFileChooser chooser);
