#include "service/business_day.h"

#include "service/data_services.h"

QDate BusinessDayAt(const QDateTime &moment, int nEndHour)
{
    const QDate date = moment.date();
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
