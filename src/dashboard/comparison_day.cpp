#include "dashboard/comparison_day.h"

#include <QCoreApplication>
#include <QLocale>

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

namespace {

// Users and their notes know the English forms as they are; other languages get their
// locale's own order of day, month and year. A system without a language of its own (the
// C locale) writes English names, so it keeps the English forms too.
bool EnglishDates(const QLocale &locale)
{
    return locale.language() == QLocale::English || locale.language() == QLocale::C;
}

} // namespace

QString ReportDayText(const QDate &day)
{
    const QLocale locale;
    return EnglishDates(locale) ? locale.toString(day, QStringLiteral("MMM d, yyyy - dddd"))
                                : locale.toString(day, QLocale::LongFormat);
}

QString ShortDayText(const QDate &day)
{
    const QLocale locale;
    return EnglishDates(locale) ? locale.toString(day, QStringLiteral("ddd, MMM d")) : locale.toString(day, QLocale::ShortFormat);
}

QString ComparedDaysText(const QDate &day, const QDate &other)
{
    const QLocale locale;
    const QString vs = QCoreApplication::translate("TformDashboard", " vs ");
    if (!EnglishDates(locale))
        return locale.toString(day, QLocale::ShortFormat) + vs + locale.toString(other, QLocale::ShortFormat);
    return locale.toString(day, QStringLiteral("ddd, MMM d")) + vs
           + locale.toString(other, other.year() == day.year() ? QStringLiteral("MMM d") : QStringLiteral("MMM d, yyyy"));
}

QString DayEditFormat()
{
    const QLocale locale;
    if (EnglishDates(locale))
        return QStringLiteral("MMM d, yyyy");
    // The short form, with the whole year: a two-digit one would be typed into the wrong century.
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}
