#pragma once
// The figures of a dashboard page, panel by panel, as the dashboard shows them: the
// late-store notice, each report's figures, and the stand-in for a report that cannot
// be read. QtCore only: the screen shows them in panels, a program without a window
// writes them to a file.

#include "dashboard/report_builders.h"
#include "panels/model/message_figures.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TdcReportData;
struct TdcLateStore;
struct TdcRefreshComparison;

// A report's figures as the page shows them: built by the builder its name selects and,
// when the page is compared with another day, set against that day's report built the
// same way. Throws what the builder throws for the report itself; a comparison that
// cannot be read or built counts as missing. nullptr when the name is no panel type.
std::unique_ptr<TcvFigures> BuildPageFigures(const TdcReportData &data, const TdcRefreshComparison *comparison,
                                             const TdcBuildContext &context);

// The notice naming the stores that stopped sending data, one red line each in the
// list's order; nullptr when there is none. More than kLateStoresShown stores fold: the
// longest silent show first, and one line counts the others.
constexpr qsizetype kLateStoresShown = 5;
std::unique_ptr<TcvMessageFigures> LateStoresFigures(const QList<TdcLateStore> &stores);
// Stands in for a report that cannot be read: titled by the report, its one red line
// says why.
std::unique_ptr<TcvMessageFigures> UnreadableReportFigures(const QString &sTitle, const QString &sReason);

// What a refresh that must bring the whole page has received so far.
struct TdcWholePage
{
    std::optional<QStringList> lines;
    bool stores = false;
    QList<bool> arrived; // per line of the panel list: its report came

    void ListArrived(const QStringList &panelLines);
    void ReportArrived(int index);
    // Why the page is not whole; empty when nothing is missing.
    QString Missing() const;
};
