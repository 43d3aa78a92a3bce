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
        QString key; // the store the line is about; empty for none
    };

    TcvMessageFigures() : TcvFigures(TcvFiguresKind::Message) {}

    // Notices show no title; a message that stands in for an unreadable report does.
    bool TitleShown() const { return FTitleShown; }
    void SetTitleShown(bool boShown) { FTitleShown = boShown; }
    void AddLine(const QString &sText, TReportMessageStyle nStyle, const QString &sKey = {})
    {
        FLines.append({sText, nStyle, sKey});
    }
    const QList<Line> &Lines() const { return FLines; }

    // A long list shows its first nShown lines of aOrder and one line, sRest, standing
    // for the others; the full list shows every line in aOrder. The figures keep every
    // line in their own order, so files carry them all.
    void Fold(QList<qsizetype> aOrder, qsizetype nShown, const QString &sRest)
    {
        FOrder = std::move(aOrder);
        FShown = nShown;
        FRest = sRest;
    }
    bool Folded() const { return FShown > 0 && FShown < FOrder.size(); }
    const QList<qsizetype> &FoldOrder() const { return FOrder; }
    qsizetype FoldShown() const { return FShown; }
    const QString &FoldRest() const { return FRest; }

private:
    QList<Line> FLines;
    bool FTitleShown = false;
    QList<qsizetype> FOrder;
    qsizetype FShown = 0;
    QString FRest;
};
