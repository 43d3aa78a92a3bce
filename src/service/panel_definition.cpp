/*
 * Writes one panel definition as a text line, reads such a line back, and splits or joins the text
 * that holds several of them. Both public readers go through ReadDefinition, which looks the type
 * up in the editor's list, so the index it gives belongs to that list and not to the longer
 * PanelTypeNames. The two name lists are built once on first use and then shared by reference.
 */
#include "service/panel_definition.h"

namespace {

// Blanks and control characters, as the editor strips them around a type name.
bool IsBlank(QChar c)
{
    // The test is on the code unit, 0 to 32, so a no-break space (U+00A0) is kept.
    return c.unicode() <= u' ';
}

QString TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text.at(begin)))
        ++begin;
    // The bound is begin, not 0: text made only of blanks leaves begin equal to end and gives an
    // empty string.
    while (end > begin && IsBlank(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin).toString();
}

// Shared by the name list and PanelDefinitionText, so the exact comparison there matches the
// listed name.
const QString kProductSales = QStringLiteral("Product Sales by Category");

} // namespace

const QStringList &PanelTypeNames()
{
    static const QStringList names{
        QStringLiteral("Hourly Sales"),
        QStringLiteral("Hourly Labor Costs"),
        QStringLiteral("Hourly Order Count"),
        QStringLiteral("Sales Detail - Yesterday"),
        QStringLiteral("Sales Detail - Week to Date"),
        QStringLiteral("Sales Detail - Month to Date"),
        QStringLiteral("Historic Data - Last Week"),
        QStringLiteral("Historic Data - Last Month"),
        kProductSales,
        QStringLiteral("Hourly Sales Line Graph"),
        QStringLiteral("Labor Costs Line Graph"),
        QStringLiteral("Sales Chart - Week to Date"),
        QStringLiteral("Sales Chart - Month to Date"),
        QStringLiteral("Category Sales Chart"),
        QStringLiteral("Hourly Sales Bar Chart"),
    };
    return names;
}

const QStringList &EditorPanelTypeNames()
{
    static const QStringList names = [] {
        QStringList list = PanelTypeNames();
        // Removing the entry at index 3 moves the later ones down: "Sales Detail - Week to Date"
        // is 4 in PanelTypeNames and 3 here.
        list.removeOne(QStringLiteral("Sales Detail - Yesterday"));
        return list;
    }();
    return names;
}

QString PanelDefinitionText(const QString &sPanelType, const QStringList &storeCodes)
{
    if (storeCodes.isEmpty())
        return {};
    // With codes 01 and 02, "Hourly Sales" gives "Hourly Sales  (01,02)" while the product panel
    // gives "Product Sales by Category  (01)".
    const QStringList codes = sPanelType == kProductSales ? storeCodes.mid(0, 1) : storeCodes;
    return sPanelType + u"  (" + codes.join(u',') + u')';
}

namespace {

// companyStoreCodes null: every code is kept.
TPanelDefinition ReadDefinition(const QString &sLine, const QStringList *companyStoreCodes)
{
    TPanelDefinition definition;
    const qsizetype open = sLine.indexOf(u'(');
    // Covers both -1 (no bracket) and 0 (bracket in front). A line with only blanks before the
    // bracket goes on: its type text is empty, but its codes are read.
    if (open <= 0)
        return definition;

    definition.panelTypeText = TrimBlanks(QStringView(sLine).first(open));
    const QStringList &names = EditorPanelTypeNames();
    // A type missing from the editor's list, such as "Sales Detail - Yesterday", leaves the index
    // at 0; only panelTypeText still tells what the line said.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(definition.panelTypeText, Qt::CaseInsensitive) == 0) {
            definition.panelTypeIndex = int(i);
            definition.panelTypeOffered = true;
            break;
        }
    }

    QStringView stores = QStringView(sLine).sliced(open + 1);
    // "01,02)" becomes "01,02". The emptiness check is needed because the ")" may stand before the
    // "(", with nothing after it to chop.
    if (sLine.contains(u')') && !stores.isEmpty())
        stores.chop(1);
    for (QStringView code : stores.split(u',')) {
        // "01,,03" yields 01 alone, and "()" yields no code.
        if (code.isEmpty())
            break;
        // Codes are compared as written, blanks included, and duplicates are kept.
        if (!companyStoreCodes || companyStoreCodes->contains(code))
            definition.storeCodes.append(code.toString());
    }
    return definition;
}

} // namespace

TPanelDefinition ReadPanelDefinition(const QString &sLine, const QStringList &companyStoreCodes)
{
    return ReadDefinition(sLine, &companyStoreCodes);
}

TPanelDefinition ReadPanelDefinition(const QString &sLine)
{
    return ReadDefinition(sLine, nullptr);
}

QStringList SplitPanelsText(const QString &sText)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = sText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sText.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(sText.sliced(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise count as a second break and add
        // an empty line.
        if (c == u'\r' && i + 1 < n && sText.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // After a closing break start equals n, so nothing is added; "A\r\n\r\nB" gives "A", "" and
    // "B".
    if (start < n)
        lines.append(sText.sliced(start));
    return lines;
}

QString JoinPanelsText(const QStringList &lines)
{
    QString text;
    // SplitPanelsText undoes this as long as no line holds a break itself.
    for (const QString &line : lines)
        text += line + u"\r\n";
    return text;
}
