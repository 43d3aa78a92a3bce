// Keeping the reader's place across a refresh: a refresh builds the page anew, panel by
// panel, from an empty page, which would leave the reader at its top every time the
// window comes back or the page refreshes by itself.

#include "dashboard/dashboard_page.h"
#include "dashboard/dashboard_panel.h"
#include "panels/model/chart_figures.h"
#include "panels/model/grid_figures.h"
#include "panels/report_grid.h"

#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

void TformDashboard::RememberPlace()
{
    FPlace.reset();
    if (FPage->ViewShowing() || FPage->Panels().empty() || !ScrollBox)
        return;
    Place place;
    place.list = FReportList;
    const auto &panels = FPage->Panels();
    const int scroll = ScrollArea()->verticalScrollBar()->value();
    for (size_t i = 0; i < panels.size(); ++i) {
        const TcvReportBase &panel = *panels[i];
        if (const auto *grid = dynamic_cast<const TcvReportGrid *>(&panel); grid && grid->ScrollX() > 0)
            place.sideways.push_back({PanelKey(i), grid->ScrollX()});
        if (place.anchor.first.isEmpty() && scroll > 0 && panel.Top() + panel.Height() >= float(scroll)) {
            place.anchor = PanelKey(i);
            place.offset = float(scroll) - panel.Top();
        }
    }
    if (place.anchor.first.isEmpty() && place.sideways.empty())
        return;
    FPlace = std::move(place);
}

namespace {

// What tells a panel from the others whatever its figures: its report's title and its
// stores. Hours come and go between refreshes; the stores a panel covers do not.
QString Identity(const TcvReportBase &panel)
{
    const TcvFigures &figures = panel.Figures();
    QString key = figures.Title();
    if (const TcvGridFigures *grid = figures.AsGrid()) {
        if (grid->StoresIn() == TcvGridFigures::StoreAxis::Columns) {
            for (const auto &column : grid->Columns())
                key += u'|' + column->Key();
        } else if (grid->StoresIn() == TcvGridFigures::StoreAxis::Rows) {
            for (int r = 1; r < grid->RowCount(); ++r)
                key += u'|' + grid->RowKey(r);
        }
    } else if (const TcvChartFigures *chart = figures.AsChart()) {
        for (const TcvChartSeries &series : chart->Series())
            key += u'|' + series.Key();
    }
    return key;
}

} // namespace

std::pair<QString, int> TformDashboard::PanelKey(size_t index) const
{
    // With how many panels alike come before it: the same panel in a list that gained or
    // lost others.
    const auto &panels = FPage->Panels();
    const QString identity = Identity(*panels[index]);
    int before = 0;
    for (size_t i = 0; i < index; ++i)
        before += Identity(*panels[i]) == identity ? 1 : 0;
    return {identity, before};
}

void TformDashboard::RestorePlace()
{
    if (!FPlace || FPage->ViewShowing() || FPage->Panels().empty())
        return;
    const size_t last = FPage->Panels().size() - 1;
    const std::pair<QString, int> key = PanelKey(last);
    TcvReportBase &panel = *FPage->Panels()[last];
    for (const auto &[where, x] : FPlace->sideways)
        if (where == key)
            if (auto *grid = dynamic_cast<TcvReportGrid *>(&panel))
                grid->SetScrollX(x);
    if (FPlace->anchor.first.isEmpty())
        return;
    if (key == FPlace->anchor)
        FPlace->anchorTop = panel.Top();
    if (FPlace->anchorTop < 0)
        return;
    // The page grows as panels come; the place is reached once the page is long enough.
    QScrollBar *bar = ScrollArea()->verticalScrollBar();
    const int wanted = int(std::lround(FPlace->anchorTop + FPlace->offset));
    FPlace->settingScroll = true;
    bar->setValue(std::min(wanted, bar->maximum()));
    FPlace->settingScroll = false;
    if (bar->value() >= wanted)
        FPlace->anchor = {};
}

void TformDashboard::ForgetPlace()
{
    // The reader scrolled during the refresh: where they went now counts.
    if (FPlace && !FPlace->settingScroll)
        FPlace.reset();
}
