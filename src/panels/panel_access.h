#pragma once
// What the screen-reader layer reads of a panel's view: the figures it shows, and where
// and how it shows them. The grid area and the chart view implement it, so that the
// screen-reader layer needs neither panel class.

#include "panels/model/chart_figures.h"
#include "panels/model/grid_figures.h"

#include <QPoint>
#include <QRect>

#include <utility>

class TcvGridAccess
{
public:
    virtual const TcvGridFigures &GridFigures() const = 0;
    // As TcvReportGrid has them: rows count from the header (row 0); the current cell
    // moves over the body rows and the totals row.
    virtual QPoint AccessCurrentCell() const = 0;
    virtual QRect AccessSelection() const = 0;
    virtual void AccessSetCurrentCell(int nCol, int nRow, bool boExtend) = 0;
    // In the view's own coordinates; empty when out of view sideways.
    virtual QRect AccessCellRect(int nCol, int nRow) const = 0;
    virtual QPoint AccessCellAt(const QPoint &aPoint) const = 0;
    // The cell's store (TcvGridFigures::StoreOfCell) can be shown alone.
    virtual bool AccessOpensStores() const = 0;
    virtual void AccessOpenStore(int nCol, int nRow) = 0;

protected:
    ~TcvGridAccess() = default;
};

class TcvChartAccess
{
public:
    virtual const TcvChartFigures &ChartFigures() const = 0;
    // Shows the figures as a grid in a window of their own.
    virtual void ShowFiguresAsTable() = 0;
    // The stores of the legend that can be shown alone, as (code, name); none when the
    // panel opens no store.
    virtual QList<std::pair<QString, QString>> AccessStores() const = 0;
    virtual void AccessOpenStore(const QString &sCode) = 0;
    // What legend entries say beyond their names, as "entry: note" (the rest's line is
    // their average): a sighted user reads it in the entry's tooltip.
    virtual QStringList AccessLegendNotes() const = 0;

protected:
    ~TcvChartAccess() = default;
};
