#include "dashboard/page_figures.h"

#include "dashboard/dashboard_refresh.h"
#include "dashboard/late_store_watch.h"
#include "dashboard/report_comparison.h"
#include "service/display_text.h"

#include <QCoreApplication>
#include <algorithm>
#include <exception>
#include <numeric>

std::unique_ptr<TcvFigures> BuildPageFigures(const TdcReportData &data, const TdcRefreshComparison *comparison,
                                             const TdcBuildContext &context)
{
    const TdcReportBuilder builder = FindReportBuilder(data.ReportName());
    if (!builder)
        return nullptr;
    // Outside the try below, so an error in the shown day's own report reaches the caller.
    std::unique_ptr<TcvFigures> figures = builder(data, context);
    if (!figures || !comparison || !comparison->how.IsOn())
        return figures;
    std::unique_ptr<TcvFigures> base;
    // The other day's report must be the same panel's, or it compares nothing.
    if (comparison->data && comparison->data->ReportName() == data.ReportName()) {
        try {
            base = builder(*comparison->data, context);
        } catch (const std::exception &) {
            // A bad value in the other day's report costs the comparison only.
        }
    }
    // A base left null by a missing, mismatched or unreadable report still goes in: figures of a
    // kind that is compared then say in their title that the other day has none.
    CompareFigures(*figures, base.get(), comparison->how);
    return figures;
}

std::unique_ptr<TcvMessageFigures> LateStoresFigures(const QList<TdcLateStore> &stores)
{
    if (stores.isEmpty())
        return nullptr;
    auto notice = std::make_unique<TcvMessageFigures>();
    for (const TdcLateStore &store : stores)
        notice->AddLine(store.Line, TReportMessageStyle::rmsRed, store.Code);
    if (stores.size() > kLateStoresShown) {
        // Holds line indexes, which equal store indexes because one line was added per store.
        // Silences of 10, 40 and 40 minutes sort to 1, 2, 0.
        QList<qsizetype> order(stores.size());
        std::iota(order.begin(), order.end(), 0);
        // Longest silent first; stores silent as long keep the list's order.
        std::stable_sort(order.begin(), order.end(),
                         [&stores](qsizetype a, qsizetype b) { return stores[a].Minutes > stores[b].Minutes; });
        const qsizetype rest = stores.size() - kLateStoresShown;
        notice->Fold(std::move(order), kLateStoresShown,
                     QCoreApplication::translate("LateStores", "and %n more stores have not sent information", nullptr,
                                                 int(rest)));
    }
    return notice;
}

std::unique_ptr<TcvMessageFigures> UnreadableReportFigures(const QString &sTitle, const QString &sReason)
{
    auto message = std::make_unique<TcvMessageFigures>();
    message->SetTitle(ShortenedText(sTitle));
    message->SetTitleShown(true);
    message->AddLine(ShortenedText(sReason.simplified()), TReportMessageStyle::rmsRed);
    return message;
}

void TdcWholePage::ListArrived(const QStringList &panelLines)
{
    lines = panelLines;
    // A new list clears earlier marks.
    arrived = QList<bool>(panelLines.size(), false);
}

void TdcWholePage::ReportArrived(int index)
{
    // Before the list arrives the marks are empty, so a report coming then is ignored.
    if (index >= 0 && index < arrived.size())
        arrived[index] = true;
}

QString TdcWholePage::Missing() const
{
    if (!lines)
        return QCoreApplication::translate("TdcWholePage", "the server gave no panel list");
    // An empty panel list is whole, even without a store list.
    if (lines->isEmpty())
        return {};
    if (!stores)
        return QCoreApplication::translate("TdcWholePage", "the server gave no store list");
    // Names only the first gap, with the line cut at its first bracket: "Hourly Sales (x)" gives
    // "Hourly Sales".
    for (qsizetype i = 0; i < arrived.size(); ++i)
        if (!arrived.at(i))
            return QCoreApplication::translate("TdcWholePage", "the server gave no report for \"%1\"").arg(lines->at(i).section(u'(', 0, 0).trimmed());
    return {};
}
