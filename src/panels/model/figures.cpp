/*
 * Casts figures down to their own class after comparing the kind fixed at construction; the
 * static_cast needs the complete classes, which is why all three headers are included.
 */
#include "panels/model/figures.h"

#include "panels/model/chart_figures.h"
#include "panels/model/grid_figures.h"
#include "panels/model/message_figures.h"

const TcvGridFigures *TcvFigures::AsGrid() const
{
    return FKind == TcvFiguresKind::Grid ? static_cast<const TcvGridFigures *>(this) : nullptr;
}

const TcvChartFigures *TcvFigures::AsChart() const
{
    return FKind == TcvFiguresKind::Chart ? static_cast<const TcvChartFigures *>(this) : nullptr;
}

const TcvMessageFigures *TcvFigures::AsMessage() const
{
    return FKind == TcvFiguresKind::Message ? static_cast<const TcvMessageFigures *>(this) : nullptr;
}
