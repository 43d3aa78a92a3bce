#pragma once
// "Show as table": a chart's figures as a grid in a window of their own. Internal to
// the panels library.

class TcvReportGraph;

namespace tdc::panels {

void ShowChartAsTable(const TcvReportGraph &aGraph);

} // namespace tdc::panels
