/*
 * Turns a store's late minutes, received as text, into the wording of the delay notice. Both
 * LateTimeText and ReportsOnTime draw the line at 15 minutes, and LateStoreSentence relies on
 * LateTimeText to decide whether there is anything to say.
 */
#include "dashboard/late_stores.h"

#include <QCoreApplication>

#include <climits>

using namespace Qt::StringLiterals;

std::optional<QString> LateTimeText(const QString &sLateMinutes)
{
    const QString text = sLateMinutes.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    // Text too large for 64 bits also fails the conversion and so counts as no number.
    const qlonglong m = text.toLongLong(&isNumber);
    // A value the server did not send as whole minutes tells nothing about the store.
    if (!isNumber || m <= 15)
        return std::nullopt;
    if (m < 60)
        return QCoreApplication::translate("LateStores", "%n minutes.", nullptr, int(m));
    if (m < 1440) {
        // Whole division: 119 minutes give 1 hour, 1439 give 23.
        const qlonglong hours = m / 60;
        return QCoreApplication::translate("LateStores", "%n hours.", nullptr, int(hours));
    }
    // Capped before narrowing, since the day count of a huge value can exceed an int.
    const int days = int(qMin(m / 1440, qlonglong(INT_MAX)));
    return QCoreApplication::translate("LateStores", "%n days.", nullptr, days);
}

bool ReportsOnTime(const QString &sLateMinutes)
{
    bool isNumber = false;
    const qlonglong m = sLateMinutes.trimmed().toLongLong(&isNumber);
    // Not the opposite of LateTimeText having a value: for unreadable text neither reports
    // anything.
    return isNumber && m <= 15;
}

QString LateStoreLine(const QString &sShortName, const QString &sCode, const QString &sDuration)
{
    // Both values go in with one arg call, so a "%2" inside a store name is not taken for a
    // placeholder.
    return QCoreApplication::translate("LateStores", "%1 has not sent information for %2")
        .arg(sShortName.isEmpty() ? sCode : sShortName, sDuration);
}

std::optional<QString> LateStoreSentence(const QString &sShortName, const QString &sCode, const QString &sLateMinutes)
{
    // Past this check the text is known to be a number above 15, so the conversion below needs no
    // test of its own.
    if (!LateTimeText(sLateMinutes))
        return std::nullopt;
    const qlonglong m = sLateMinutes.trimmed().toLongLong();
    const QString name = sShortName.isEmpty() ? sCode : sShortName;
    // Whole sentences, so each language puts the name, the number and its unit in its own order.
    QString line;
    if (m < 60)
        line = QCoreApplication::translate("LateStores", "%1 has not sent information for %n minutes.", nullptr, int(m));
    else if (m < 1440)
        line = QCoreApplication::translate("LateStores", "%1 has not sent information for %n hours.", nullptr, int(m / 60));
    else
        line = QCoreApplication::translate("LateStores", "%1 has not sent information for %n days.", nullptr,
                                           int(qMin(m / 1440, qlonglong(INT_MAX))));
    // The name goes in after translate has replaced %n, so a "%n" in a name stays as it is.
    return line.arg(name);
}
