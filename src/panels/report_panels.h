#pragma once
// The panel that shows a kind of figures.

#include "panels/report_base.h"

#include <memory>

// A grid, chart or message panel in aLayout, showing the figures it takes over.
std::unique_ptr<TcvReportBase> NewReportPanel(std::unique_ptr<TcvFigures> figures, QWidget *aLayout, float nScaleFactor);
