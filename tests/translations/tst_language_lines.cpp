// Sentences and dates put together from parts, in each language: the late-store lines of the
// reporting-delay notice and the date button's text read as whole sentences and dates of
// that language, and English keeps the texts its users know.

#include "dashboard/comparison_day.h"
#include "dashboard/late_stores.h"
#include "service/data_services.h"
#include "service/ui_language.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

// Both tests are data-driven: each _data() function fills a table, and its partner runs once per
// row. Since they switch the language or default locale of the whole process, cleanup() has to
// undo that between rows.
class tst_LanguageLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void lateStoreLine_data();
    void lateStoreLine();
    void dateLine_data();
    void dateLine();
};

// Qt Test calls this after every row, also after a failed one, so no row leaves its language or
// locale to the next.
void tst_LanguageLines::cleanup()
{
    ApplyLanguage(TLanguage::English);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_LanguageLines::lateStoreLine_data()
{
    QTest::addColumn<TLanguage>("language");
    QTest::addColumn<QString>("lateMinutes");
    QTest::addColumn<QString>("line");
    const struct
    {
        const char *name;
        TLanguage language;
        // In the order of `minutes` below: lines[i] is the sentence expected for minutes[i]. A
        // change to one array needs the same change in the other.
        QString lines[5];
    } languages[] = {
        {"en", TLanguage::English,
         {u"Airport has not sent information for 16 minutes."_s, u"Airport has not sent information for 1 hour."_s,
          u"Airport has not sent information for 2 hours."_s, u"Airport has not sent information for 1 day."_s,
          u"Airport has not sent information for 3 days."_s}},
        {"de", TLanguage::German,
         {u"Airport hat seit 16 Minuten keine Daten gesendet."_s, u"Airport hat seit 1 Stunde keine Daten gesendet."_s,
          u"Airport hat seit 2 Stunden keine Daten gesendet."_s, u"Airport hat seit 1 Tag keine Daten gesendet."_s,
          u"Airport hat seit 3 Tagen keine Daten gesendet."_s}},
        {"es", TLanguage::Spanish,
         {u"Airport no ha enviado datos desde hace 16 minutos."_s,
          u"Airport no ha enviado datos desde hace 1 hora."_s,
          u"Airport no ha enviado datos desde hace 2 horas."_s,
          u"Airport no ha enviado datos desde hace 1 día."_s,
          u"Airport no ha enviado datos desde hace 3 días."_s}},
        {"fr", TLanguage::French,
         {u"Airport n'a pas envoyé de données depuis 16 minutes."_s,
          u"Airport n'a pas envoyé de données depuis 1 heure."_s,
          u"Airport n'a pas envoyé de données depuis 2 heures."_s,
          u"Airport n'a pas envoyé de données depuis 1 jour."_s,
          u"Airport n'a pas envoyé de données depuis 3 jours."_s}},
    };
    // Chosen at the edges of the wording: 16 is the first value past the limit of 15, 60 and 1440
    // give the singular hour and day, 179 shows that 2 h 59 min is rounded down to 2 hours, and
    // 4320 is 3 days.
    const QString minutes[5] = {u"16"_s, u"60"_s, u"179"_s, u"1440"_s, u"4320"_s};
    for (const auto &l : languages)
        for (int i = 0; i < 5; ++i)
            QTest::addRow("%s, %s min", l.name, qPrintable(minutes[i])) << l.language << minutes[i] << l.lines[i];
}

void tst_LanguageLines::lateStoreLine()
{
    QFETCH(TLanguage, language);
    QFETCH(QString, lateMinutes);
    QFETCH(QString, line);
    ApplyLanguage(language);
    // The function returns an optional, so a missing sentence fails here just as a wrong one does.
    QCOMPARE(LateStoreSentence(u"Airport"_s, u"0042"_s, lateMinutes), line);
    // Named by its code where it has no short name; not late: no line at all.
    QVERIFY(LateStoreSentence(QString(), u"0042"_s, lateMinutes)->startsWith(u"0042 "_s));
    // Exactly 15 minutes still counts as on time. Together with the row for 16, this pins the
    // limit from both sides.
    QCOMPARE(LateStoreSentence(u"Airport"_s, u"0042"_s, u"15"_s), std::nullopt);
}

void tst_LanguageLines::dateLine_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("single");
    QTest::addColumn<QString>("compared");
    QTest::addColumn<QString>("comparedAcrossYears");
    // English names the second day's year only when it differs from the first day's. The numeric
    // forms of the other three languages carry the year in both dates, with four digits in French
    // and two in German and Spanish.
    QTest::newRow("en") << QLocale(QLocale::English, QLocale::UnitedStates) << u"Dec 18, 2026 - Friday"_s
                        << u"Fri, Dec 18 vs Dec 11"_s << u"Fri, Dec 18 vs Dec 19, 2025"_s;
    QTest::newRow("de") << QLocale(QLocale::German, QLocale::Germany) << u"Freitag, 18. Dezember 2026"_s
                        << u"18.12.26 vs 11.12.26"_s << u"18.12.26 vs 19.12.25"_s;
    QTest::newRow("es") << QLocale(QLocale::Spanish, QLocale::Spain) << u"viernes, 18 de diciembre de 2026"_s
                        << u"18/12/26 vs 11/12/26"_s << u"18/12/26 vs 19/12/25"_s;
    QTest::newRow("fr") << QLocale(QLocale::French, QLocale::France) << u"vendredi 18 décembre 2026"_s
                        << u"18/12/2026 vs 11/12/2026"_s << u"18/12/2026 vs 19/12/2025"_s;
}

void tst_LanguageLines::dateLine()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, single);
    QFETCH(QString, compared);
    QFETCH(QString, comparedAcrossYears);
    // The functions below are given dates but no locale, so the default one has to be set before
    // they are called.
    QLocale::setDefault(locale);
    const QDate day(2026, 12, 18);
    QCOMPARE(ReportDayText(day), single);
    // Seven days back from Friday, December 18 is December 11, in the same year.
    QCOMPARE(ComparedDaysText(day, day.addDays(-7)), compared);
    // December 19, 2025 is 364 days, or 52 weeks, earlier: a Friday too, but in another year.
    QCOMPARE(ComparedDaysText(day, QDate(2025, 12, 19)), comparedAcrossYears);
    // The editor's pattern shows the same day with its whole year.
    QVERIFY(locale.toString(day, DayEditFormat()).contains(u"2026"_s));
}

// Runs with a QCoreApplication only. The tests check strings and need no display, so code that
// creates a widget cannot be tested here.
QTEST_GUILESS_MAIN(tst_LanguageLines)
#include "tst_language_lines.moc"
