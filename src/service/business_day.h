#pragma once

#include <QDate>
#include <QDateTime>

// The business day that a moment belongs to: the day whose figures the stores are adding
// to at that moment. A restaurant's day runs past midnight, so until the hour its
// business day ends (0 to 6; 0 for midnight) a moment still belongs to the day before.
// Taken from the date and the hour the moment shows in its own time zone, never by
// taking hours off the moment: on the night the clocks change, 3:30 is still 3:30.
QDate BusinessDayAt(const QDateTime &moment, int nEndHour);

// The business day of a moment of local time, with the business day's end as set.
QDate BusinessDayAt(const QDateTime &moment);

// The business day of this moment: the latest day that has figures.
QDate CurrentBusinessDay();

// What the dashboard compares each day with: nothing, the same day of the week before, or
// the same weekday a year before (364 days, so a Wednesday is compared with a Wednesday).
enum class TCompare { Off, Week, Year };

// The day compared with `day`; invalid for Off.
QDate ComparisonDay(const QDate &day, TCompare nCompare);
