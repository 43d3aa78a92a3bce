// Any text as a user's "Panels" text, read the way the dashboard and the panel editor read
// it. The input's first line is the company's store codes separated by ","; the rest is the
// "Panels" text. Splitting gives lines without breaks that join and split back unchanged;
// every line reads as an editor panel type and company codes only, and what the editor
// would write for that reading reads back the same.
#include "fuzz_check.h"

#include "service/panel_definition.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype firstBreak = input.indexOf(u'\n');
    const QStringList company = input.first(firstBreak < 0 ? 0 : firstBreak).split(u',');
    const QString panels = firstBreak < 0 ? input : input.sliced(firstBreak + 1);

    const QStringList lines = SplitPanelsText(panels);
    for (const QString &line : lines)
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'));
    FUZZ_CHECK(SplitPanelsText(JoinPanelsText(lines)) == lines);
    FUZZ_CHECK(lines.isEmpty() == panels.isEmpty());

    const QStringList &types = EditorPanelTypeNames();
    for (const QString &line : lines) {
        const TPanelDefinition read = ReadPanelDefinition(line, company);
        FUZZ_CHECK(read.panelTypeIndex >= 0 && read.panelTypeIndex < types.size());
        bool plainCodes = true;
        for (const QString &code : read.storeCodes) {
            FUZZ_CHECK(!code.isEmpty() && company.contains(code));
            plainCodes = plainCodes && !code.contains(u',');
        }
        if (read.storeCodes.isEmpty() || !plainCodes)
            continue;

        const QString written = PanelDefinitionText(read.PanelType(), read.storeCodes);
        const TPanelDefinition back = ReadPanelDefinition(written, company);
        FUZZ_CHECK(back.panelTypeIndex == read.panelTypeIndex);
        const bool oneStore = read.PanelType() == QStringLiteral("Product Sales by Category");
        FUZZ_CHECK(back.storeCodes == (oneStore ? read.storeCodes.mid(0, 1) : read.storeCodes));
    }
    return 0;
}
