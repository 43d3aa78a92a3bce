/*
 * Builds a window that shows a chart's figures as a grid in a scroll area. The grid's content
 * width sets the window's width, then the grid's resulting size sets the page and, up to a limit,
 * the window's height. Closing the window deletes it together with the grid.
 */
#include "panels/chart_table.h"

#include "panels/report_graph.h"
#include "panels/report_grid.h"

#include <QChartView>
#include <QDialog>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace tdc::panels {
namespace {

// Owns the dialog's grid, which is a plain object over the dialog's widgets.
class GridHolder final : public QObject
{
public:
    GridHolder(QObject *parent, std::unique_ptr<TcvReportGrid> grid) : QObject(parent), FGrid(std::move(grid)) {}

private:
    std::unique_ptr<TcvReportGrid> FGrid;
};

} // namespace

void ShowChartAsTable(const TcvReportGraph &aGraph)
{
    QWidget *view = aGraph.ChartView();
    auto *dialog = new QDialog(view ? view->window() : nullptr);
    dialog->setObjectName(QStringLiteral("ChartTableDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(aGraph.Title());
    auto *box = new QVBoxLayout(dialog);
    auto *scroll = new QScrollArea(dialog);
    scroll->setObjectName(QStringLiteral("ChartTableScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->addWidget(scroll);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ChartTablePage"));
    scroll->setWidget(page);

    auto grid = std::make_unique<TcvReportGrid>(page, 1, aGraph.Figures().TableFigures());
    // Content 1200 wide gives a window of 1000 and a view of 960; content 500.2 wide gives 541 and
    // 501.
    const int width = std::min(1000, int(std::ceil(grid->ContentWidth())) + 40);
    grid->SetViewWidth(float(width - 40));
    // The scroll area leaves its page's size to this code.
    page->resize(int(std::ceil(grid->Width())) + 20, int(std::ceil(grid->Height())) + 20);
    dialog->resize(width, std::min(700, page->height() + 30));
    // Fetched now because the move below leaves grid null.
    QWidget *focus = grid->GridLayout();
    new GridHolder(dialog, std::move(grid));
    dialog->show();
    focus->setFocus(Qt::OtherFocusReason);
}

} // namespace tdc::panels
