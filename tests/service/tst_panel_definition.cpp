/*
 * Checks the text form of panel definitions: one line per panel, made of a type name, two blanks
 * and the store codes between parentheses. Splitting and joining of the whole text come first,
 * then writing and reading of a single line, and last a round trip through both. Qt Test finds the
 * slots by name: one ending in _data fills a table of rows, and the slot of the same name without
 * that ending runs once per row. No state passes from one test to the next.
 */
#include "service/panel_definition.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_PanelDefinition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typeLists()
    {
        // The editor offers one type fewer than the full list, 14 of 15; "Sales Detail -
        // Yesterday" must stay out of it.
        QCOMPARE(PanelTypeNames().size(), 15);
        const QStringList &editor = EditorPanelTypeNames();
        QCOMPARE(editor.size(), 14);
        QVERIFY(!editor.contains(u"Sales Detail - Yesterday"_s));
        // The first entry matters beyond its place in the list: it is also the type that the
        // reading rows below expect for a line whose type can't be used.
        QCOMPARE(editor.first(), u"Hourly Sales"_s);
        QCOMPARE(editor.at(3), u"Sales Detail - Week to Date"_s);
        QCOMPARE(editor.at(7), u"Product Sales by Category"_s);
        QCOMPARE(editor.last(), u"Hourly Sales Bar Chart"_s);
    }

    void splitPanelsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("crlf each") << u"A\r\nB\r\nC\r\n"_s << QStringList{u"A"_s, u"B"_s, u"C"_s};
        QTest::newRow("no final break") << u"A\r\nB"_s << QStringList{u"A"_s, u"B"_s};
        QTest::newRow("lone cr and lf") << u"A\rB\nC"_s << QStringList{u"A"_s, u"B"_s, u"C"_s};
        // Only CR followed by LF counts as one break. In the opposite order both characters end a
        // line, which leaves an empty line between A and B.
        QTest::newRow("lf cr is two breaks") << u"A\n\rB"_s << QStringList{u"A"_s, QString(), u"B"_s};
        QTest::newRow("blank line kept") << u"A\r\n\r\nB\r\n"_s << QStringList{u"A"_s, QString(), u"B"_s};
        // A break ends a line and does not separate two, so a lone break gives one empty line
        // while empty text gives none.
        QTest::newRow("only a break") << u"\r\n"_s << QStringList{QString()};
        QTest::newRow("blanks are text") << u"  \r\n"_s << QStringList{u"  "_s};
    }
    void splitPanelsText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(SplitPanelsText(text), lines);
    }

    void joinPanelsText()
    {
        const QStringList lines{u"Hourly Sales  (1,2)"_s, QString(), u"Category Sales Chart  (3)"_s};
        QCOMPARE(JoinPanelsText(lines), u"Hourly Sales  (1,2)\r\n\r\nCategory Sales Chart  (3)\r\n"_s);
        // The empty line in the middle has to survive, because dropping it would shift the lines
        // after it.
        QCOMPARE(SplitPanelsText(JoinPanelsText(lines)), lines);
        QCOMPARE(JoinPanelsText({}), QString());
    }

    void writeDefinition_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("text");
        QTest::newRow("two stores in order") << u"Hourly Sales"_s << QStringList{u"12"_s, u"3"_s}
                                             << u"Hourly Sales  (12,3)"_s;
        QTest::newRow("no store gives nothing") << u"Hourly Sales"_s << QStringList() << QString();
        // This type takes a single store, so code 8 is dropped without an error.
        QTest::newRow("product sales keeps the first")
            << u"Product Sales by Category"_s << QStringList{u"7"_s, u"8"_s} << u"Product Sales by Category  (7)"_s;
    }
    void writeDefinition()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, codes);
        QFETCH(QString, text);
        QCOMPARE(PanelDefinitionText(type, codes), text);
    }

    void readDefinition_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("codes");
        const QStringList none;
        QTest::newRow("written form") << u"Hourly Order Count  (1,2)"_s << u"Hourly Order Count"_s
                                      << QStringList{u"1"_s, u"2"_s};
        QTest::newRow("store order kept") << u"Hourly Sales  (3,1)"_s << u"Hourly Sales"_s
                                          << QStringList{u"3"_s, u"1"_s};
        // An empty code stops the reading: 2 is lost although it is a known store.
        QTest::newRow("doubled comma ends the list") << u"Hourly Sales  (1,,2)"_s << u"Hourly Sales"_s
                                                     << QStringList{u"1"_s};
        QTest::newRow("leading comma: no store") << u"Hourly Sales  (,1)"_s << u"Hourly Sales"_s << none;
        // With no type text before the parenthesis the stores are dropped too, unlike the misspelt
        // type below, which falls back but keeps its store.
        QTest::newRow("paren first") << u"(1,2)"_s << u"Hourly Sales"_s << none;
        // The parenthesis is what marks the end of the type, so even a valid name falls back
        // without one.
        QTest::newRow("no paren") << u"Category Sales Chart"_s << u"Hourly Sales"_s << none;
        QTest::newRow("empty line") << QString() << u"Hourly Sales"_s << none;
        QTest::newRow("case ignored, blanks trimmed")
            << u"\t category sales CHART (2)"_s << u"Category Sales Chart"_s << QStringList{u"2"_s};
        QTest::newRow("unknown type") << u"Hourly Salez  (1)"_s << u"Hourly Sales"_s << QStringList{u"1"_s};
        QTest::newRow("not offered type") << u"Sales Detail - Yesterday  (1)"_s << u"Hourly Sales"_s
                                          << QStringList{u"1"_s};
        QTest::newRow("unknown code dropped") << u"Hourly Sales  (1,99,2)"_s << u"Hourly Sales"_s
                                              << QStringList{u"1"_s, u"2"_s};
        QTest::newRow("no close paren keeps the end") << u"Hourly Sales  (1,2"_s << u"Hourly Sales"_s
                                                      << QStringList{u"1"_s, u"2"_s};
        // Codes are not trimmed: " 2" is no known store and is dropped.
        QTest::newRow("blank is part of the code") << u"Hourly Sales  (1, 2)"_s << u"Hourly Sales"_s
                                                   << QStringList{u"1"_s};
        QTest::newRow("empty store list") << u"Hourly Sales  ()"_s << u"Hourly Sales"_s << none;
        QTest::newRow("paren alone after type") << u"Hourly Labor Costs  ("_s << u"Hourly Labor Costs"_s << none;
    }
    void readDefinition()
    {
        QFETCH(QString, line);
        QFETCH(QString, type);
        QFETCH(QStringList, codes);
        // The second argument lists the known stores, which is why 99 disappears in the rows
        // above.
        const TPanelDefinition definition = ReadPanelDefinition(line, {u"1"_s, u"2"_s, u"3"_s});
        QCOMPARE(definition.PanelType(), type);
        QCOMPARE(definition.storeCodes, codes);
    }

    void writtenDefinitionReadsBack()
    {
        const QStringList stores{u"A-1"_s, u"B 2"_s, u"C3"_s};
        for (const QString &type : EditorPanelTypeNames()) {
            // The codes are written against the order of the store list, so the result shows that
            // the order comes from the text.
            const TPanelDefinition read = ReadPanelDefinition(PanelDefinitionText(type, {u"C3"_s, u"A-1"_s}), stores);
            QCOMPARE(read.PanelType(), type);
            const QStringList expected = type == u"Product Sales by Category"_s ? QStringList{u"C3"_s}
                                                                                 : QStringList{u"C3"_s, u"A-1"_s};
            QCOMPARE(read.storeCodes, expected);
        }
    }
};

// Runs the tests without an application object. The moc include after it is needed because the
// Q_OBJECT class is declared in a source file.
QTEST_APPLESS_MAIN(tst_PanelDefinition)
#include "tst_panel_definition.moc"
