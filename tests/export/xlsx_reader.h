/*
 * Read is the way in: it tests the archive, fetches each part with an unzip process of its own,
 * and parses the XML in one forward pass per part. Shared strings and styles are read before the
 * sheets, because cells refer to both by index. The workbook gives the order of the sheets, and
 * its relationships lead from each sheet's id to its file. A failure stops the reading and is told
 * in the book's error, so callers should look there before using the sheets.
 */
#pragma once
// Reads back what the tests need from an .xlsx file: the sheets in order, their cells
// (type, raw value, shared strings resolved, formula or not), the number format and
// boldness of each cell's style, frozen panes and column widths. The package is
// unpacked with the system's unzip command.

#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <optional>

struct XlsxCell
{
    QString type;  // the t attribute: "s" for a shared string, empty for a number
    QString value; // <v> as written; for a shared string its text
    // The format code itself, or a "builtin:" name for a built-in id without an entry in
    // BuiltInFormat.
    QString numFormat;
    bool bold = false;
    bool formula = false;
};

struct XlsxSheet
{
    QString name;
    // The keys sort as text, "A10" before "A2", so look cells up by reference and don't rely on
    // the order.
    QMap<QString, XlsxCell> cells; // by reference ("B4")
    QString paneState;             // "frozen" when rows are frozen
    QString paneTopLeft;
    // Taken from ySplit, which counts rows only while the pane is frozen.
    int paneRows = 0;
    // Holds just the columns that the sheet gives a width for.
    QMap<int, double> columnWidths; // 0-based column
};

struct XlsxBook
{
    QList<XlsxSheet> sheets;
    QStringList numFormats; // every custom number format in styles.xml
    QString error;          // set when reading failed
};

namespace xlsx_reader {

// Puts the file after all arguments, which suits options such as -tq. Part builds its own call
// because a member name has to follow the archive. A command that doesn't start, runs over 30
// seconds or ends with a code other than 0 counts as failed.
inline std::optional<QByteArray> Unzip(const QString &sFile, const QStringList &args, QString *psError)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), args + QStringList{sFile});
    if (!unzip.waitForFinished(30000) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0) {
        *psError = QStringLiteral("unzip %1 failed: %2 %3")
                       .arg(args.join(u' '), unzip.errorString(), QString::fromLocal8Bit(unzip.readAllStandardError()));
        return std::nullopt;
    }
    return unzip.readAllStandardOutput();
}

// Option -p writes the bare content of the member to standard output, so nothing is unpacked to
// disk.
inline std::optional<QByteArray> Part(const QString &sFile, const QString &sPart, QString *psError)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), sFile, sPart});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) {
        *psError = QStringLiteral("cannot read %1 from %2").arg(sPart, sFile);
        return std::nullopt;
    }
    return unzip.readAllStandardOutput();
}

// Files refer to these formats by id without spelling them out in styles.xml. An id not listed
// gives, say, "builtin:14", so a failed comparison shows which one it was.
inline QString BuiltInFormat(int nId)
{
    static const QHash<int, QString> formats{{0, QStringLiteral("General")},   {1, QStringLiteral("0")},
                                             {2, QStringLiteral("0.00")},      {3, QStringLiteral("#,##0")},
                                             {4, QStringLiteral("#,##0.00")},  {9, QStringLiteral("0%")},
                                             {10, QStringLiteral("0.00%")}};
    return formats.value(nId, QStringLiteral("builtin:") + QString::number(nId));
}

// One entry of cellXfs. Its position in the list is the number a cell gives in its s attribute, so
// entries must not be skipped or reordered.
struct Style
{
    QString numFormat;
    bool bold = false;
};

// One pass is enough because styles.xml puts number formats and fonts before cellXfs, so both
// tables are full when the first xf looks into them.
inline QList<Style> ReadStyles(const QByteArray &xml, QStringList *pCustom)
{
    QHash<int, QString> custom;
    QList<bool> fontBold;
    QList<Style> styles;
    QXmlStreamReader r(xml);
    // xf elements also occur in cellStyleXfs. Counting those would shift every index that the
    // cells use.
    bool boInXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const auto name = r.name();
            if (name == u"numFmt") {
                custom.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(), r.attributes().value(QLatin1String("formatCode")).toString());
                pCustom->append(r.attributes().value(QLatin1String("formatCode")).toString());
            } else if (name == u"font") {
                fontBold.append(false);
            } else if (name == u"b" && !fontBold.isEmpty()) {
                // A b element belongs to the font opened last, which started as not bold.
                fontBold.last() = true;
            } else if (name == u"cellXfs") {
                boInXfs = true;
            } else if (name == u"xf" && boInXfs) {
                const int nFmt = r.attributes().value(QLatin1String("numFmtId")).toInt();
                const int nFont = r.attributes().value(QLatin1String("fontId")).toInt();
                // The file's own formats win over the built-in ones, and a font index out of range
                // reads as not bold.
                styles.append({custom.value(nFmt, BuiltInFormat(nFmt)), fontBold.value(nFont)});
            }
        } else if (r.isEndElement() && r.name() == u"cellXfs") {
            boInXfs = false;
        }
    }
    return styles;
}

// "_xHHHH_" stands for the character with that code, as a spreadsheet reads it.
inline QString Unescaped(const QString &sText)
{
    QString sOut;
    for (qsizetype i = 0; i < sText.size(); ++i) {
        bool ok = false;
        // mid gives a short or empty text near the end of the string, so this needs no bounds
        // check; the test below makes sure that the closing underscore is there.
        const ushort code = sText.mid(i + 2, 4).toUShort(&ok, 16);
        if (sText.mid(i, 2) == u"_x" && i + 6 < sText.size() && sText.at(i + 6) == u'_' && ok) {
            sOut += QChar(code);
            // The loop adds the seventh step. "_x005F_x000A_" becomes "_x000A_": the underscore
            // just decoded is not read again as the start of another code.
            i += 6;
        } else {
            sOut += sText.at(i);
        }
    }
    return sOut;
}

// Keeps one entry per si element, even an empty one, because cells refer to them by position. Text
// in several formatted runs has several t elements, which are joined.
inline QStringList ReadSharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"si")
            strings.append(QString());
        else if (r.isStartElement() && r.name() == u"t" && !strings.isEmpty())
            strings.last() += Unescaped(r.readElementText());
    }
    return strings;
}

inline XlsxSheet ReadSheet(const QByteArray &xml, const QStringList &strings, const QList<Style> &styles)
{
    XlsxSheet sheet;
    QXmlStreamReader r(xml);
    // The cell opened last. The f, v and t elements that follow carry no reference of their own
    // and are booked under this one.
    QString sRef;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto name = r.name();
        const auto a = r.attributes();
        if (name == u"pane") {
            sheet.paneState = a.value(QLatin1String("state")).toString();
            sheet.paneTopLeft = a.value(QLatin1String("topLeftCell")).toString();
            sheet.paneRows = a.value(QLatin1String("ySplit")).toInt();
        } else if (name == u"col") {
            // A col element covers a range counted from 1 with both ends included: min 2 and max 4
            // fill the keys 1, 2 and 3.
            for (int c = a.value(QLatin1String("min")).toInt(); c <= a.value(QLatin1String("max")).toInt(); ++c)
                sheet.columnWidths.insert(c - 1, a.value(QLatin1String("width")).toDouble());
        } else if (name == u"c") {
            sRef = a.value(QLatin1String("r")).toString();
            XlsxCell cell;
            cell.type = a.value(QLatin1String("t")).toString();
            // A cell without an s attribute gets 0, the first style, which is the default.
            const Style style = styles.value(a.value(QLatin1String("s")).toInt());
            cell.numFormat = style.numFormat;
            cell.bold = style.bold;
            // Stored before any value is seen, so a cell that has only a style is in the map too.
            sheet.cells.insert(sRef, cell);
        } else if (name == u"f") {
            sheet.cells[sRef].formula = true;
        } else if (name == u"v") {
            XlsxCell &cell = sheet.cells[sRef];
            cell.value = r.readElementText();
            if (cell.type == u"s")
                cell.value = strings.value(cell.value.toInt());
        } else if (name == u"t") { // an inline string
            sheet.cells[sRef].value += r.readElementText();
        }
    }
    return sheet;
}

inline XlsxBook Read(const QString &sFile)
{
    XlsxBook book;
    // Testing the archive first turns a damaged file into one clear error, before any part is
    // asked for.
    if (!Unzip(sFile, {QStringLiteral("-tq")}, &book.error))
        return book;
    const auto workbook = Part(sFile, QStringLiteral("xl/workbook.xml"), &book.error);
    const auto rels = Part(sFile, QStringLiteral("xl/_rels/workbook.xml.rels"), &book.error);
    const auto styles = Part(sFile, QStringLiteral("xl/styles.xml"), &book.error);
    if (!workbook || !rels || !styles)
        return book;
    // No text cell means no shared-string part.
    QString sIgnored;
    const QStringList strings = ReadSharedStrings(Part(sFile, QStringLiteral("xl/sharedStrings.xml"), &sIgnored).value_or(QByteArray()));
    const QList<Style> styleList = ReadStyles(*styles, &book.numFormats);

    QHash<QString, QString> targets;
    QXmlStreamReader rr(*rels);
    while (!rr.atEnd()) {
        rr.readNext();
        if (rr.isStartElement() && rr.name() == u"Relationship")
            targets.insert(rr.attributes().value(QLatin1String("Id")).toString(), rr.attributes().value(QLatin1String("Target")).toString());
    }
    QXmlStreamReader r(*workbook);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.name() != u"sheet")
            continue;
        const QString sName = r.attributes().value(QLatin1String("name")).toString();
        // The id is looked up by namespace, as its prefix is up to the writer of the file. A
        // target such as worksheets/sheet1.xml is relative to the xl folder, which is put in front
        // below.
        const QString sTarget = targets.value(r.attributes().value(QLatin1String("http://schemas.openxmlformats.org/officeDocument/2006/relationships"), QLatin1String("id")).toString());
        const auto xml = Part(sFile, u"xl/" + sTarget, &book.error);
        // The sheets read so far stay in the book, with the error set.
        if (!xml)
            return book;
        XlsxSheet sheet = ReadSheet(*xml, strings, styleList);
        sheet.name = sName;
        book.sheets.append(sheet);
    }
    // The loop also ends when the XML is broken, so the reader has to be asked whether it came to
    // the real end.
    if (r.hasError())
        book.error = r.errorString();
    return book;
}

} // namespace xlsx_reader
