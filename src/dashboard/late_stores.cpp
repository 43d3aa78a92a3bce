#include "dashboard/late_stores.h"

using namespace Qt::StringLiterals;

std::optional<QString> LateTimeText(const QString &sLateMinutes)
{
    const QString text = sLateMinutes.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const qlonglong m = text.toLongLong(&isNumber);
    // A value the server did not send as whole minutes tells nothing about the store.
    if (!isNumber || m <= 15)
        return std::nullopt;
    if (m < 60)
        return QString::number(m) + u" minutes."_s;
    if (m < 1440) {
        const qlonglong hours = m / 60;
        return hours == 1 ? u"1 hour."_s : QString::number(hours) + u" hours."_s;
    }
    const qlonglong days = m / 1440;
    return days == 1 ? u"1 day."_s : QString::number(days) + u" days."_s;
}

bool ReportsOnTime(const QString &sLateMinutes)
{
    bool isNumber = false;
    const qlonglong m = sLateMinutes.trimmed().toLongLong(&isNumber);
    return isNumber && m <= 15;
}

QString LateStoreLine(const QString &sShortName, const QString &sCode, const QString &sDuration)
{
    return (sShortName.isEmpty() ? sCode : sShortName) + u" has not sent information for "_s + sDuration;
}
