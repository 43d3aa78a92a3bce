#pragma once
// What a dashboard page is compared with: the other day, whether the day shown is still
// in progress, and where "to date" stops.

#include "service/business_day.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// A line or bar chart of more stores than this shows no comparison: twice as many
// lines or bars would not read. Its grids and its table carry the figures.
constexpr int kChartComparesAtMost = 6;

struct TdcComparison
{
    TCompare kind = TCompare::Off;
    QDate day; // the day compared with
    // The day shown is the current business day, still in progress: the other day counts
    // only the hours up to the cut-off.
    bool toDate = false;
    // To date: the last business hour that counts on the other day (26 for 2 am), the
    // same for every panel of the page and every store's view of it; -1 while the page
    // has told none, and each report then stops at its own latest hour.
    int cutHour = -1;
    // The minutes of the cut hour that count on the other day: the hour was still in
    // progress when the page's data came. 60 counts it whole.
    int cutMinutes = 60;
    // A month to date is set against a span of equal length, not against the month to
    // date of `day`: the day shown (its day of the month ends the span).
    QDate shown;
    bool monthToDate = false;
    // When the page's data came: the moment "to date" and the hour in progress are of.
    QDateTime asOf;

    bool IsOn() const { return kind != TCompare::Off && day.isValid(); }
    // The comparison of one panel of the page: a month to date meets the same days of the
    // month before (last week) or of the year before (last year), `day` then being the
    // span's last day, which the report is fetched for.
    TdcComparison ForPanel(const QString &sPanelType) const;
    // The cut-off of a page whose hourly reports reach `latestHour` at most: while the
    // page's moment is inside that hour, only its elapsed minutes count on the other day.
    void SetCutOff(int latestHour);
};

// The comparison of a page of `shownDay` whose data came at `asOf` (its "As of"; now for
// a refresh): to date when that moment belongs to the day shown, so that a page kept
// late in the evening still reads as it did when it is shown the next morning.
TdcComparison ComparisonFor(const QDate &shownDay, TCompare kind, const QDateTime &asOf);

// The last day of the span a month to date of `shownDay` meets: the same day of the
// month before, cut at that month's end (March 30 meets February 1-28), or the same
// calendar day a year before (February 29 meets February 28).
QDate MonthToDateComparisonDay(const QDate &shownDay, TCompare kind);

// The day on the dashboard's date button in the language of the default locale: English
// keeps its own form ("Dec 18, 2026 - Friday"), every other language its long date
// ("Freitag, 18. Dezember 2026").
QString ReportDayText(const QDate &day);
// The date button while the page is compared: English names both days briefly, the
// other's year only where it differs ("Wed, Dec 16 vs Dec 9", "Wed, Jan 7 vs Jan 8, 2025");
// other languages give both in their short date form.
QString ComparedDaysText(const QDate &day, const QDate &other);
// A single day named briefly: "Wed, Dec 9" in English, the short date form elsewhere.
QString ShortDayText(const QDate &day);
// The pattern of the date editor that stands over the date button.
QString DayEditFormat();
