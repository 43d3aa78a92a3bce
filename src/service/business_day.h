#pragma once

#include <QDate>
#include <QDateTime>

// The business day that a moment of local time belongs to: the day whose figures the
// stores are adding to at that moment. It is the calendar date of the moment; a business
// day that runs past midnight would count its early hours to the day before, here and
// nowhere else.
QDate BusinessDayAt(const QDateTime &localTime);

// The business day of this moment: the latest day that has figures.
QDate CurrentBusinessDay();
