#pragma once
// The figures of a message panel: coloured lines of text, and whether the title shows.

#include "panels/model/figures.h"

#include <QList>

class TcvMessageFigures final : public TcvFigures
{
public:
    struct Line
    {
        QString text;
        TReportMessageStyle style = TReportMessageStyle::rmsNone;
    };

    TcvMessageFigures() : TcvFigures(TcvFiguresKind::Message) {}

    // Notices show no title; a message that stands in for an unreadable report does.
    bool TitleShown() const { return FTitleShown; }
    void SetTitleShown(bool boShown) { FTitleShown = boShown; }
    void AddLine(const QString &sText, TReportMessageStyle nStyle) { FLines.append({sText, nStyle}); }
    const QList<Line> &Lines() const { return FLines; }

private:
    QList<Line> FLines;
    bool FTitleShown = false;
};
