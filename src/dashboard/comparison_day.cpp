#include "dashboard/comparison_day.h"

using namespace Qt::StringLiterals;

TdcComparison TdcComparison::ForPanel(const QString &sPanelType) const
{
    TdcComparison panel = *this;
    if (IsOn() && shown.isValid() && sPanelType == u"Sales Detail - Month to Date"_s) {
        panel.day = MonthToDateComparisonDay(shown, kind);
        panel.monthToDate = true;
    }
    return panel;
}

void TdcComparison::SetCutOff(int latestHour)
{
    cutHour = latestHour;
    cutMinutes = 60;
    if (!toDate || latestHour < 0 || !asOf.isValid() || !shown.isValid())
        return;
    const QDateTime local = asOf.toLocalTime();
    if (BusinessDayAt(local) != shown)
        return;
    // Hours past midnight count on from 24, as the reports count them.
    const qint64 hour = local.time().hour() + 24 * shown.daysTo(local.date());
    if (hour == latestHour)
        cutMinutes = local.time().minute();
}

TdcComparison ComparisonFor(const QDate &shownDay, TCompare kind, const QDateTime &asOf)
{
    TdcComparison comparison;
    comparison.kind = kind;
    comparison.shown = shownDay;
    comparison.day = ComparisonDay(shownDay, kind);
    comparison.asOf = asOf.isValid() ? asOf : QDateTime::currentDateTime();
    comparison.toDate = comparison.day.isValid() && shownDay == BusinessDayAt(comparison.asOf);
    return comparison;
}

QDate MonthToDateComparisonDay(const QDate &shownDay, TCompare kind)
{
    // QDate cuts a day the shorter month lacks at that month's end.
    switch (kind) {
    case TCompare::Week:
        return shownDay.addMonths(-1);
    case TCompare::Year:
        return shownDay.addYears(-1);
    case TCompare::Off:
        break;
    }
    return {};
}
