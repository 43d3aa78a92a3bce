/*
 * Picks the panel class for a set of figures by the kind they report and hands the figures over to
 * that panel. A null pointer or a kind without a case gives nullptr.
 */
#include "panels/report_panels.h"

#include "panels/report_graph.h"
#include "panels/report_grid.h"
#include "panels/report_message.h"

std::unique_ptr<TcvReportBase> NewReportPanel(std::unique_ptr<TcvFigures> figures, QWidget *aLayout, float nScaleFactor)
{
    if (!figures)
        return nullptr;
    switch (figures->Kind()) {
    // The casts are unchecked: they rely on Kind() naming the real class of the figures.
    case TcvFiguresKind::Grid:
        return std::make_unique<TcvReportGrid>(
            aLayout, nScaleFactor, std::unique_ptr<TcvGridFigures>(static_cast<TcvGridFigures *>(figures.release())));
    case TcvFiguresKind::Chart:
        return std::make_unique<TcvReportGraph>(
            aLayout, nScaleFactor, std::unique_ptr<TcvChartFigures>(static_cast<TcvChartFigures *>(figures.release())));
    case TcvFiguresKind::Message:
        return std::make_unique<TcvReportMessage>(
            aLayout, nScaleFactor, std::unique_ptr<TcvMessageFigures>(static_cast<TcvMessageFigures *>(figures.release())));
    }
    return nullptr;
}
