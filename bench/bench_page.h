/*
 * Turns a list of stores into the panel names of one benchmark page, each a report type followed
 * by its store codes in parentheses.
 */
#pragma once
// The page the benchmarks measure: every panel type over every store of the company,
// and the one product panel of its first store.

#include "api_fixture_dashboard.h"

#include <QList>
#include <QString>
#include <QStringList>

inline QStringList FifteenPanels(const QList<FixtureStore> &company)
{
    using namespace Qt::StringLiterals;
    QStringList codes;
    for (const FixtureStore &store : company)
        codes << store.code;
    // The suffix is shared by the types below: stores S001 and S002 give "  (S001,S002)", with two
    // leading spaces, and an empty company gives "  ()".
    const QString all = u"  ("_s + codes.join(u',') + u')';
    // Fourteen types, which the product panel appended last brings to fifteen.
    const QStringList types{u"Hourly Sales"_s,
                            u"Hourly Labor Costs"_s,
                            u"Hourly Order Count"_s,
                            u"Sales Detail - Yesterday"_s,
                            u"Sales Detail - Week to Date"_s,
                            u"Sales Detail - Month to Date"_s,
                            u"Historic Data - Last Week"_s,
                            u"Historic Data - Last Month"_s,
                            u"Hourly Sales Line Graph"_s,
                            u"Labor Costs Line Graph"_s,
                            u"Sales Chart - Week to Date"_s,
                            u"Sales Chart - Month to Date"_s,
                            u"Category Sales Chart"_s,
                            u"Hourly Sales Bar Chart"_s};
    QStringList panels;
    for (const QString &type : types)
        panels << type + all;
    // The code is a literal, not read from company, so the company passed in needs a store S001.
    panels << u"Product Sales by Category  (S001)"_s;
    return panels;
}
