/*
 * Turns tables of cells into comma-separated text and passes the finished bytes to SaveExportFile.
 * One string grows block by block: AppendBlock feeds the title, the headers and the rows to
 * AppendRecord, which pads them to the table's width and leaves the quoting to AppendField. The
 * heading facts are first made into a table, so they take the same path as a panel.
 */
#include "export/export_csv.h"

#include "panels/copied_text.h"
#include <QCoreApplication>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString CellField(const ExportCell &aCell)
{
    // Money shown as "$1,234.50" leaves here as 1234.50.
    if (aCell.IsNumber())
        return aCell.RawText();
    return aCell.IsEmpty() ? QString() : FormulaGuarded(aCell.DisplayText());
}

// A field such as 5" pipe, red comes out as "5"" pipe, red".
void AppendField(QString &sOut, const QString &sField)
{
    bool boQuote = false;
    for (QChar c : sField) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
            boQuote = true;
            break;
        }
    }
    if (!boQuote) {
        sOut += sField;
        return;
    }
    sOut += u'"';
    for (QChar c : sField) {
        if (c == u'"')
            sOut += u'"';
        sOut += c;
    }
    sOut += u'"';
}

// A record of one empty field is written as "" so that only the record ending a block
// is an empty line.
void AppendRecord(QString &sOut, const QStringList &fields, qsizetype nWidth)
{
    // A table with neither headers nor cells has width 0 and ends here too.
    if (nWidth <= 1 && fields.value(0).isEmpty()) {
        sOut += u"\"\"" + kCrLf;
        return;
    }
    // Short rows are padded: one field "A" at width 3 gives "A,,".
    for (qsizetype i = 0; i < nWidth; ++i) {
        if (i > 0)
            sOut += u',';
        if (i < fields.size())
            AppendField(sOut, fields.at(i));
    }
    sOut += kCrLf;
}

void AppendBlock(QString &sOut, const ExportTable &aTable)
{
    const qsizetype nWidth = aTable.ColumnCount();
    // The title is a record of width 1, not padded to the table's columns.
    AppendRecord(sOut, {FormulaGuarded(aTable.title)}, 1);
    QStringList fields;
    for (const QString &sHeader : aTable.headers)
        fields.append(FormulaGuarded(sHeader));
    AppendRecord(sOut, fields, nWidth);
    for (const ExportRow &row : aTable.rows) {
        fields.clear();
        for (const ExportCell &cell : row.cells)
            fields.append(CellField(cell));
        AppendRecord(sOut, fields, nWidth);
    }
    sOut += kCrLf;
}

ExportTable HeadingBlock(const ExportPage &aPage)
{
    ExportTable heading;
    heading.title = aPage.companyName;
    heading.headers = {QCoreApplication::translate("Export", "Business day"), QCoreApplication::translate("Export", "As of")};
    // An invalid day or time gives an empty text, so both columns stay in place.
    heading.rows.append({{ExportCell::FromText(ExportDayText(aPage.businessDay)),
                          ExportCell::FromText(ExportTimeText(aPage.asOf))}});
    return heading;
}

} // namespace

QByteArray CsvFromTable(const ExportTable &aTable)
{
    QString sOut;
    AppendBlock(sOut, aTable);
    return sOut.toUtf8();
}

QByteArray CsvFromPage(const ExportPage &aPage)
{
    QString sOut;
    if (aPage.HasHeading())
        AppendBlock(sOut, HeadingBlock(aPage));
    for (const ExportTable &table : aPage.tables)
        AppendBlock(sOut, table);
    return sOut.toUtf8();
}

bool SaveCsv(const ExportPage &aPage, const QString &sFileName, QString *psError, ExportLinkRule rule)
{
    return SaveExportFile(CsvFromPage(aPage), sFileName, psError, rule);
}

bool SaveCsv(const ExportTable &aTable, const QString &sFileName, QString *psError)
{
    return SaveExportFile(CsvFromTable(aTable), sFileName, psError);
}
