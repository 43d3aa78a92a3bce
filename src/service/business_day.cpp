/*
 * Works out business days and comparison days in whole calendar days; the shorter overloads supply
 * the current time and the configured end hour.
 */
#include "service/business_day.h"

#include "service/data_services.h"

QDate BusinessDayAt(const QDateTime &moment, int nEndHour)
{
    const QDate date = moment.date();
    // With an end hour of 4, 3:59 belongs to yesterday and 4:00 to today; 0 never shifts.
    return moment.time().hour() < nEndHour ? date.addDays(-1) : date;
}

QDate BusinessDayAt(const QDateTime &moment)
{
    return BusinessDayAt(moment.toLocalTime(), TdcDataServices::DataService().BusinessDayEnd());
}

QDate CurrentBusinessDay()
{
    return BusinessDayAt(QDateTime::currentDateTime());
}

QDate ComparisonDay(const QDate &day, TCompare nCompare)
{
    switch (nCompare) {
    case TCompare::Week:
        return day.addDays(-7);
    case TCompare::Year:
        return day.addDays(-364);
    case TCompare::Off:
        break;
    }
    return {};
}
