#include "service/business_day.h"

QDate BusinessDayAt(const QDateTime &localTime)
{
    return localTime.toLocalTime().date();
}

QDate CurrentBusinessDay()
{
    return BusinessDayAt(QDateTime::currentDateTime());
}
