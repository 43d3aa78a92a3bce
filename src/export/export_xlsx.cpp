#include "export/export_xlsx.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>

#include <locale.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr qsizetype kMaxSheetName = 31;
// Wider columns only push the next ones out of sight; longer texts wrap or overflow.
constexpr int kMaxColumnWidth = 80;
// The most characters a spreadsheet cell holds.
constexpr qsizetype kMaxCellText = 32767;

struct XlsxFailure
{
    QString text;
};

QString CutTo(const QString &sText, qsizetype nLength)
{
    if (sText.size() <= nLength)
        return sText;
    // Never half a surrogate pair.
    if (nLength > 0 && sText.at(nLength - 1).isHighSurrogate())
        --nLength;
    return sText.left(nLength);
}

// Without blanks or apostrophes at either end: a spreadsheet refuses a name that
// begins or ends with an apostrophe, and blanks there are invisible.
QString Tidy(QString sName)
{
    for (;;) {
        QString sTidy = sName.trimmed();
        while (sTidy.startsWith(u'\''))
            sTidy.remove(0, 1);
        while (sTidy.endsWith(u'\''))
            sTidy.chop(1);
        if (sTidy == sName)
            return sTidy;
        sName = sTidy;
    }
}

QString SheetNameBase(const QString &sTitle)
{
    QString sName;
    sName.reserve(sTitle.size());
    for (QChar c : sTitle) {
        if (QStringView(u"[]:*?/\\").contains(c))
            sName += u'_';
        else if (c.category() == QChar::Other_Control)
            sName += u' ';
        else
            sName += c;
    }
    return Tidy(CutTo(Tidy(sName.simplified()), kMaxSheetName));
}

// Columns a text takes in a cell: its longest line, a wide (East Asian) character
// counting twice and a combining mark not at all.
int TextWidth(const QString &sText)
{
    int nBest = 0;
    int nLine = 0;
    for (qsizetype i = 0; i < sText.size(); ++i) {
        char32_t cp = sText.at(i).unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < sText.size() && sText.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(sText.at(i), sText.at(i + 1));
            ++i;
        }
        if (cp == u'\n') {
            nBest = std::max(nBest, nLine);
            nLine = 0;
            continue;
        }
        const auto category = QChar::category(cp);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || category == QChar::Other_Control)
            continue;
        const bool boWide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                            (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                            (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                            (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1FAFF) ||
                            (cp >= 0x20000 && cp <= 0x3FFFD);
        nLine += boWide ? 2 : 1;
    }
    return std::max(nBest, nLine);
}

// A text cell reads "_xHHHH_" as an escaped character (the library writes control
// characters so); the "_" of one already in the text is escaped too, so that the text
// reads back as it was written.
QString EscapedText(const QString &sText)
{
    if (!sText.contains(u"_x"))
        return sText;
    static const QRegularExpression escape(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    return QString(sText).replace(escape, QStringLiteral("_x005F_"));
}

// The text as a cell is written: escaped, and a text over the cell limit cut with "…"
// (rather than failing the whole workbook), the escaped form counted.
QString CellText(const QString &sText)
{
    QString sCell = EscapedText(sText);
    if (sCell.size() <= kMaxCellText)
        return sCell;
    // Escaping only lengthens a text, and more text never less: the longest head of the
    // text that fits is found by halving.
    const QChar ellipsis(0x2026);
    qsizetype nFits = 0;
    qsizetype nTooLong = std::min(sText.size(), kMaxCellText);
    while (nTooLong - nFits > 1) {
        const qsizetype nMiddle = (nFits + nTooLong) / 2;
        if (EscapedText(CutTo(sText, nMiddle) + ellipsis).size() <= kMaxCellText)
            nFits = nMiddle;
        else
            nTooLong = nMiddle;
    }
    return EscapedText(CutTo(sText, nFits) + ellipsis);
}

QString CellName(lxw_row_t nRow, lxw_col_t nCol)
{
    char name[LXW_MAX_CELL_NAME_LENGTH];
    lxw_rowcol_to_cell(name, nRow, nCol);
    return QString::fromLatin1(name);
}

// The workbook's formats, made once each; the workbook owns and frees them.
class Styles
{
public:
    explicit Styles(lxw_workbook *aBook)
        : FBook(aBook)
    {
    }

    lxw_format *Bold()
    {
        if (!FBold) {
            FBold = New();
            format_set_bold(FBold);
        }
        return FBold;
    }
    // Bold, and a header written on two lines stays on two lines.
    lxw_format *Header()
    {
        if (!FHeader) {
            FHeader = New();
            format_set_bold(FHeader);
            format_set_text_wrap(FHeader);
        }
        return FHeader;
    }
    lxw_format *Number(const ExportCell &aCell, bool boBold)
    {
        const int nKey = (int(aCell.Kind()) * 8 + aCell.Decimals()) * 2 + int(boBold);
        lxw_format *&format = FNumbers[nKey];
        if (!format) {
            format = New();
            format_set_num_format(format, ExportNumberPattern(aCell.Kind(), aCell.Decimals()).toUtf8().constData());
            if (boBold)
                format_set_bold(format);
        }
        return format;
    }

private:
    lxw_format *New()
    {
        lxw_format *format = workbook_add_format(FBook);
        if (!format)
            throw XlsxFailure{QCoreApplication::translate("Export", "out of memory")};
        return format;
    }

    lxw_workbook *FBook;
    lxw_format *FBold = nullptr;
    lxw_format *FHeader = nullptr;
    std::map<int, lxw_format *> FNumbers;
};

// The value a spreadsheet holds for a number: the figure shown, and a percentage as
// the fraction it stands for. Read from its decimal text, so the double is the one
// nearest to it.
double CellValue(const ExportCell &aCell)
{
    QString sRaw = aCell.RawText();
    if (aCell.Kind() == ExportCellKind::Percent)
        sRaw += u"e-2";
    return sRaw.toDouble();
}

class SheetWriter
{
public:
    SheetWriter(lxw_worksheet *aSheet, const QString &sSheetName, Styles &aStyles)
        : FSheet(aSheet)
        , FName(sSheetName)
        , FStyles(aStyles)
    {
    }

    // Without a table (an empty page) the sheet holds the heading only.
    void Write(const QString &sHeading, const ExportTable *pTable)
    {
        lxw_row_t nRow = 0;
        if (pTable)
            String(nRow++, 0, pTable->title, FStyles.Bold());
        if (!sHeading.isEmpty())
            String(nRow++, 0, sHeading, nullptr);
        if (!pTable)
            return;

        const qsizetype nColumns = pTable->ColumnCount();
        if (nColumns > LXW_COL_MAX || pTable->rows.size() + nRow + 1 > qsizetype(LXW_ROW_MAX))
            throw XlsxFailure{QCoreApplication::translate("Export", "the panel \"%1\" has more rows or columns than a worksheet holds")
                                  .arg(pTable->title)};
        QList<int> widths(nColumns, 0);
        for (qsizetype c = 0; c < pTable->headers.size(); ++c) {
            const QString &sHeader = pTable->headers.at(c);
            String(nRow, lxw_col_t(c), sHeader, FStyles.Header());
            widths[c] = TextWidth(sHeader);
        }
        worksheet_freeze_panes(FSheet, nRow + 1, 0);
        ++nRow;
        for (const ExportRow &row : pTable->rows) {
            for (qsizetype c = 0; c < row.cells.size(); ++c) {
                const ExportCell &cell = row.cells.at(c);
                if (cell.IsEmpty())
                    continue;
                if (cell.IsNumber())
                    Check(worksheet_write_number(FSheet, nRow, lxw_col_t(c), CellValue(cell),
                                                 FStyles.Number(cell, row.isTotals)),
                          nRow, lxw_col_t(c));
                else
                    String(nRow, lxw_col_t(c), cell.DisplayText(), row.isTotals ? FStyles.Bold() : nullptr);
                widths[c] = std::max(widths[c], TextWidth(cell.DisplayText()));
            }
            ++nRow;
        }
        for (qsizetype c = 0; c < nColumns; ++c) {
            if (widths[c] > 0)
                Check(worksheet_set_column(FSheet, lxw_col_t(c), lxw_col_t(c),
                                           std::min(widths[c], kMaxColumnWidth) + 2.0, nullptr),
                      0, lxw_col_t(c));
        }
    }

private:
    void String(lxw_row_t nRow, lxw_col_t nCol, const QString &sText, lxw_format *aFormat)
    {
        if (!sText.isEmpty())
            Check(worksheet_write_string(FSheet, nRow, nCol, CellText(sText).toUtf8().constData(), aFormat), nRow,
                  nCol);
    }

    void Check(lxw_error nError, lxw_row_t nRow, lxw_col_t nCol) const
    {
        if (nError != LXW_NO_ERROR)
            throw XlsxFailure{QCoreApplication::translate("Export", "cell %1 of the sheet \"%2\": %3")
                                  .arg(CellName(nRow, nCol), FName, QString::fromUtf8(lxw_strerror(nError)))};
    }

    lxw_worksheet *FSheet;
    QString FName;
    Styles &FStyles;
};

QString HeadingText(const ExportPage &aPage)
{
    QStringList parts;
    if (!aPage.companyName.isEmpty())
        parts << aPage.companyName;
    if (aPage.businessDay.isValid())
        parts << QCoreApplication::translate("Export", "Business day %1").arg(ExportDayText(aPage.businessDay));
    if (aPage.asOf.isValid())
        parts << QCoreApplication::translate("Export", "As of %1").arg(ExportTimeText(aPage.asOf));
    return parts.join(u" \u00B7 ");
}

// The library prints numbers with printf, which follows the numeric locale: under a
// decimal comma every number in the file would be broken. The library is written for
// the C locale, so the writing thread uses it while it writes (other threads keep theirs).
class CLocaleScope
{
public:
    CLocaleScope()
        : FLocale(newlocale(LC_ALL_MASK, "C", locale_t(nullptr)))
    {
        if (!FLocale)
            throw XlsxFailure{QCoreApplication::translate("Export", "cannot switch to the C locale")};
        FPrevious = uselocale(FLocale);
    }
    ~CLocaleScope()
    {
        uselocale(FPrevious);
        freelocale(FLocale);
    }
    CLocaleScope(const CLocaleScope &) = delete;
    CLocaleScope &operator=(const CLocaleScope &) = delete;

private:
    locale_t FLocale;
    locale_t FPrevious = nullptr;
};

// The library tells every failure on standard error as well, in lines for its own
// developers; the user reads ours. Standard error belongs to the whole process, so it
// goes nowhere only while the library runs.
class QuietStandardError
{
public:
    QuietStandardError()
    {
#ifndef _WIN32
        std::fflush(stderr);
        const int nNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nNull < 0)
            return;
        FSaved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (FSaved >= 0 && ::dup2(nNull, STDERR_FILENO) < 0) {
            ::close(FSaved);
            FSaved = -1;
        }
        ::close(nNull);
#endif
    }
    ~QuietStandardError()
    {
#ifndef _WIN32
        if (FSaved < 0)
            return;
        std::fflush(stderr);
        ::dup2(FSaved, STDERR_FILENO);
        ::close(FSaved);
#endif
    }
    QuietStandardError(const QuietStandardError &) = delete;
    QuietStandardError &operator=(const QuietStandardError &) = delete;

private:
    int FSaved = -1;
};

// Why closing the workbook failed: for a file the library could not create or write,
// the system's reason (a full disk says so) rather than the zip packer's words.
QString CloseFailure(lxw_error nError, int nErrno)
{
    switch (nError) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
        if (nErrno != 0)
            return qt_error_string(nErrno);
        break;
    default:
        break;
    }
    return QString::fromUtf8(lxw_strerror(nError));
}

void WriteWorkbook(const ExportPage &aPage, const QString &sPath)
{
    const CLocaleScope cLocale;
    const QuietStandardError quiet;
    const QByteArray path = QFile::encodeName(sPath);
    lxw_workbook_options options = {};
    std::unique_ptr<lxw_workbook, decltype(&lxw_workbook_free)> book(workbook_new_opt(path.constData(), &options),
                                                                      &lxw_workbook_free);
    if (!book)
        throw XlsxFailure{QCoreApplication::translate("Export", "out of memory")};
    Styles styles(book.get());
    const QString sHeading = HeadingText(aPage);

    QStringList titles;
    for (const ExportTable &table : aPage.tables)
        titles << table.title;
    // A workbook has at least one sheet; an empty page still carries its heading.
    if (titles.isEmpty())
        titles << QString();
    const QStringList names = XlsxSheetNames(titles);
    for (qsizetype i = 0; i < names.size(); ++i) {
        lxw_worksheet *sheet = workbook_add_worksheet(book.get(), names.at(i).toUtf8().constData());
        if (!sheet)
            throw XlsxFailure{QCoreApplication::translate("Export", "cannot add the sheet \"%1\"").arg(names.at(i))};
        const ExportTable *pTable = i < aPage.tables.size() ? &aPage.tables.at(i) : nullptr;
        SheetWriter(sheet, names.at(i), styles).Write(sHeading, pTable);
    }
    // Closing writes the file and frees the workbook, whatever the outcome. The library
    // leaves the system's error number of a failed file operation behind.
    errno = 0;
    const lxw_error nError = workbook_close(book.release());
    const int nErrno = errno;
    if (nError != LXW_NO_ERROR)
        throw XlsxFailure{CloseFailure(nError, nErrno)};
}

} // namespace

QStringList XlsxSheetNames(const QStringList &titles)
{
    QSet<QString> used{QStringLiteral("history")};
    QStringList names;
    names.reserve(titles.size());
    for (qsizetype i = 0; i < titles.size(); ++i) {
        QString sBase = SheetNameBase(titles.at(i));
        if (sBase.isEmpty())
            sBase = u"Sheet" + QString::number(i + 1);
        QString sName = sBase;
        for (int n = 2; used.contains(sName.toCaseFolded()); ++n) {
            const QString sSuffix = u" (" + QString::number(n) + u')';
            sName = Tidy(CutTo(sBase, kMaxSheetName - sSuffix.size())) + sSuffix;
        }
        used.insert(sName.toCaseFolded());
        names.append(sName);
    }
    return names;
}

bool SaveXlsx(const ExportPage &aPage, const QString &sFileName, QString *psError, ExportLinkRule rule)
{
    return SaveExportFile(
        sFileName,
        [&aPage](const QString &sPath) {
            try {
                WriteWorkbook(aPage, sPath);
            } catch (const XlsxFailure &e) {
                return e.text;
            }
            return QString();
        },
        psError, rule);
}

bool SaveXlsx(const ExportTable &aTable, const QString &sFileName, QString *psError)
{
    ExportPage page;
    page.tables.append(aTable);
    return SaveXlsx(page, sFileName, psError);
}
