#pragma once
// Pictures and paper of panels as they are shown: a PNG of a panel or of the page, and
// the page laid out on PDF or printed pages.

#include "export/export_file.h"
#include "export/export_table.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPageSize>
#include <QString>

class QLocale;
class QPagedPaintDevice;
class QWidget;
class TcvReportBase;

// The page as the dashboard shows it: its heading facts and its panels, top to bottom.
// The panels must live while a function below runs with it.
struct ExportPageView
{
    QString companyName;
    QDate businessDay;
    QDate comparedWith; // the day the page's figures are compared with; none when invalid
    QDateTime asOf;
    QList<const TcvReportBase *> panels;

    // The figures of every panel, for CSV and .xlsx.
    ExportPage Figures() const;
};

// Letter where it is the usual paper (the United States, Canada, Mexico, the
// Philippines and a few more of the Americas), A4 everywhere else.
QPageSize::PageSizeId PaperSizeFor(const QLocale &locale);

// The resolution a PDF writer or printer made for the page should have: the panels'
// screen's, so that the chart texts, which take their size from the device they are
// drawn on, come out as large as the rest.
int PageResolution(const ExportPageView &page);

// Lays the page out on the device's pages and paints it; the device has no painter yet.
// Every page is headed by the company name, the business day (and the day it is
// compared with) and the "As of" time and
// has "Page x of y" at its foot. The panels flow top to bottom at their base size (the
// screen's zoom plays no part); a panel that does not fit the rest of a page starts the
// next one, and only a grid taller than a page is split, by rows, with its header
// repeated. A grid wider than the page is shrunk, to three quarters at most; beyond that
// it is cut into bands of columns, each led by its first (label) column. Texts stay
// text and charts stay lines and shapes. Returns the number of pages, or 0 when the
// device cannot be painted on (*psError then says so).
int PaintPages(QPagedPaintDevice &device, const ExportPageView &page, QString *psError = nullptr);

// The page as a PDF document on paper of the given size.
QByteArray PdfOfPage(const ExportPageView &page, QPageSize::PageSizeId paper, QString *psError = nullptr);
// On the locale's paper, written aside and renamed into place.
bool SavePdf(const ExportPageView &page, const QString &sFileName, QString *psError = nullptr,
             ExportLinkRule rule = ExportLinkRule::Follow);

// A picture of a widget (a panel's MainLayout or the whole page) as shown, on white, at
// nRatio pixels per unit. A null image when it would be too large to hold (*psError
// then says so).
QImage PictureOf(const QWidget &widget, qreal nRatio, QString *psError = nullptr);
// The picture as PNG, written aside and renamed into place.
bool SavePng(const QImage &image, const QString &sFileName, QString *psError = nullptr,
             ExportLinkRule rule = ExportLinkRule::Follow);
