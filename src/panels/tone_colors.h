#pragma once
// The colours of good and bad news (a change against a comparison), in one place: the
// figure's text is painted in them over the cell's fill.

#include "panels/model/figures.h"

#include <QColor>

namespace tdc::panels {

// Green for good, red for bad, dark on a light fill and light on a dark one, each at a
// contrast of at least 4.5:1 against the fill; an invalid colour for no tone (the text
// keeps the pen it has).
QColor ToneColor(TcvTone nTone, const QColor &fill);

} // namespace tdc::panels
