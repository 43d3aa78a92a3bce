#include "dashboard/page_figures.h"

#include "service/display_text.h"

std::unique_ptr<TcvMessageFigures> LateStoresFigures(const QStringList &lines)
{
    if (lines.isEmpty())
        return nullptr;
    auto notice = std::make_unique<TcvMessageFigures>();
    for (const QString &line : lines)
        notice->AddLine(line, TReportMessageStyle::rmsRed);
    return notice;
}

std::unique_ptr<TcvMessageFigures> UnreadableReportFigures(const QString &sTitle, const QString &sReason)
{
    auto message = std::make_unique<TcvMessageFigures>();
    message->SetTitle(ShortenedText(sTitle));
    message->SetTitleShown(true);
    message->AddLine(ShortenedText(sReason.simplified()), TReportMessageStyle::rmsRed);
    return message;
}

void TdcWholePage::ListArrived(const QStringList &panelLines)
{
    lines = panelLines;
    arrived = QList<bool>(panelLines.size(), false);
}

void TdcWholePage::ReportArrived(int index)
{
    if (index >= 0 && index < arrived.size())
        arrived[index] = true;
}

QString TdcWholePage::Missing() const
{
    if (!lines)
        return QStringLiteral("the server gave no panel list");
    if (lines->isEmpty())
        return {};
    if (!stores)
        return QStringLiteral("the server gave no store list");
    for (qsizetype i = 0; i < arrived.size(); ++i)
        if (!arrived.at(i))
            return QStringLiteral("the server gave no report for \"%1\"").arg(lines->at(i).section(u'(', 0, 0).trimmed());
    return {};
}
