#pragma once

#include <QString>

#include <optional>

// How long a store has not sent its data, from its "Late Minutes" text, as the line of
// the reporting-delay notice ends: nothing when the store is not late (empty, not a whole
// number, or 15 minutes and less); otherwise "16 minutes." up to 59 minutes, whole hours
// below a day ("1 hour.", "23 hours."), then whole days ("1 day.", "7 days."). Divisions
// drop the remainder; numbers carry no separators.
std::optional<QString> LateTimeText(const QString &sLateMinutes);

// Whether a "Late Minutes" text reports the store on time: a whole number of minutes, 15
// or less. An empty text, or one that is no whole number, tells nothing either way.
bool ReportsOnTime(const QString &sLateMinutes);

// One line of the notice: the short name as it stands, then " has not sent information
// for " and the duration. A store without a short name is named by its code, as the
// grids name it, so the reader can still tell which store it is.
QString LateStoreLine(const QString &sShortName, const QString &sCode, const QString &sDuration);

// The notice's whole line for a store, from its "Late Minutes" text: nothing when it is not
// late (as LateTimeText). Each duration is one translated sentence with the store's name, so
// no language has to splice a sentence-ending unit into the middle of its own sentence.
std::optional<QString> LateStoreSentence(const QString &sShortName, const QString &sCode, const QString &sLateMinutes);
