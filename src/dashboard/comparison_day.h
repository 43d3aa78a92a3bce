#pragma once
// What a dashboard page is compared with: the other day, and whether the day shown is
// still in progress.

#include "service/business_day.h"

#include <QDate>

// A line or bar chart of more stores than this shows no comparison: twice as many
// lines or bars would not read. Its grids and its table carry the figures.
constexpr int kChartComparesAtMost = 6;

struct TdcComparison
{
    TCompare kind = TCompare::Off;
    QDate day; // the day compared with
    // The day shown is the current business day, still in progress: the other day counts
    // only the hours up to the latest one the day shown has.
    bool toDate = false;

    bool IsOn() const { return kind != TCompare::Off && day.isValid(); }
};

// The comparison of a page of `shownDay`; to date when that is `currentDay`.
inline TdcComparison ComparisonFor(const QDate &shownDay, TCompare kind, const QDate &currentDay)
{
    TdcComparison comparison;
    comparison.kind = kind;
    comparison.day = ComparisonDay(shownDay, kind);
    comparison.toDate = comparison.day.isValid() && shownDay == currentDay;
    return comparison;
}
