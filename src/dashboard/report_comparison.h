#pragma once
// A report's figures against the same report of another business day, computed on the
// figures (model in, model out): the builders make both days' figures as they always
// do, and this adds the changes to the day shown. QtCore only.

#include "panels/model/figures.h"
#include "panels/number_format.h"
#include "dashboard/comparison_day.h"

#include <QDate>
#include <QString>

#include <optional>

class TcvGridFigures;

// "Wed, Dec 9": the other day as a panel names it.
QString ComparisonDayText(const QDate &day);
// What a panel is set against: the other day, or for a month to date the span it meets
// ("Last month to the 16th", "Dec 1–16, 2025").
QString ComparisonBaseText(const TdcComparison &comparison);
// "Last week", "Last year"; to date "Last week to 2:00 pm" (lastHour: an hour of the
// business day, 26 for 2 am), and while the page's cut hour was in progress the minute
// it stops at ("Last week to 2:05 pm").
QString ComparisonLabel(const TdcComparison &comparison, int lastHour = -1);
// "Airport, last week": a chart's series on the other day, as its legend names it.
QString ComparisonSeriesTitle(const TdcComparison &comparison, const QString &sSeries);
// "No figures for Wed, Dec 9": the panel's one line when its comparison failed.
QString NoComparisonText(const TdcComparison &comparison);

// How a figure reads against its base: "▲ 12.3%", "▼ 4.0%", "0.0%", or "—" where there
// is nothing to compare (no base, or a base of zero). The percent is rounded once to one
// decimal from the exact figures; the note says it in words for a tooltip and a screen
// reader.
struct TdcChange
{
    std::optional<Amount> percent;
    QString text;
    QString note;
    TcvTone tone = TcvTone::None;
};
inline const QString kChangePattern = QStringLiteral("#,##0.0%");
// riseIsGood: whether more of this figure is good news (sales) or bad (labour costs).
// sBase names what the base is of in the note ("Wed, Dec 9", ComparisonBaseText).
TdcChange ChangeOf(std::optional<Amount> now, std::optional<Amount> base, bool riseIsGood, const QString &sBase);
TdcChange ChangeOf(std::optional<Amount> now, std::optional<Amount> base, bool riseIsGood, const QDate &baseDay);
// The change of an average, from the exact sums: (a / b) against (c / d).
TdcChange ChangeOfAverage(std::optional<Amount> a, std::optional<Amount> b, std::optional<Amount> c,
                          std::optional<Amount> d, bool riseIsGood, const QString &sBase);
// The share of the other day's figure of the cut hour that counts: all of it, or the
// minutes of the hour that had passed on the day shown (cutMinutes / 60).
Amount CountedShare(Amount value, const TdcComparison &comparison);
// Writes a change into a cell: its value in kChangePattern, its text, tone and note.
void WriteChange(TcvGridFigures &grid, int nCol, int nRow, const TdcChange &change);

// Adds the comparison to the figures of a report (their title names it): the hourly
// and sales detail grids, and line and bar charts of at most kChartComparesAtMost
// stores. `base` is the same report built for the other day; nullptr when it failed,
// and the figures then keep their own and say so in their title. Figures of a kind
// that does not compare stay as they are.
void CompareFigures(TcvFigures &figures, const TcvFigures *base, const TdcComparison &comparison);
