#pragma once
// A built panel's figures without a widget: what the report builders fill and every view
// reads (the grid and chart panels, the file writers, the clipboard, screen readers).
// QtCore only: a program without a window builds and writes them.

#include <QString>

enum class TcvFiguresKind { Grid, Chart, Message };

// The kind of value a grid column shows: its default alignment, and how its totals are
// formed and written.
enum class TcvDataType { cdtText, cdtDollar, cdtPercent, cdtCount, cdtFloat, cdtAverage };
// The kind of a grid row, fixed per cell when the cell is made.
enum class TcvRowType { rtBody, rtHeader, rtDoubleHeader, rtFooter };
// The alignment a builder asks for when it writes a cell; ctaDefault keeps the cell's.
enum class TcvTextAlign { ctaDefault, ctaLeft, ctaCenter, ctaRight };
enum class TcvSeriesType { Line, StackedBar, Pie };
// How a figure reads against the one it is compared with: better, worse, or neither.
// Shown with an arrow and a word as well, never by colour alone.
enum class TcvTone { None, Good, Bad };
// The colour of one message line.
enum class TReportMessageStyle { rmsNone, rmsRed };

class TcvGridFigures;
class TcvChartFigures;
class TcvMessageFigures;

class TcvFigures
{
public:
    virtual ~TcvFigures() = default;
    TcvFigures(const TcvFigures &) = delete;
    TcvFigures &operator=(const TcvFigures &) = delete;

    TcvFiguresKind Kind() const { return FKind; }
    const QString &Title() const { return FTitle; }
    void SetTitle(const QString &sTitle) { FTitle = sTitle; }

    // The figures as their own kind; nullptr when they are of another.
    const TcvGridFigures *AsGrid() const;
    const TcvChartFigures *AsChart() const;
    const TcvMessageFigures *AsMessage() const;

protected:
    explicit TcvFigures(TcvFiguresKind nKind) : FKind(nKind) {}

private:
    TcvFiguresKind FKind;
    QString FTitle;
};
