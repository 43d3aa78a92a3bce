#include "panels/tone_colors.h"

#include <cmath>

namespace tdc::panels {

namespace {

double Channel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor &c)
{
    return 0.2126 * Channel(c.redF()) + 0.7152 * Channel(c.greenF()) + 0.0722 * Channel(c.blueF());
}

} // namespace

QColor ToneColor(TcvTone nTone, const QColor &fill)
{
    if (nTone == TcvTone::None)
        return {};
    // Against white the dark pair reads 5.5:1 (green) and 6.5:1 (red); against black the
    // light pair 11:1 and 8:1. Fills in between take the pair that stands off further.
    const bool darkFill = Luminance(fill) < 0.18;
    if (nTone == TcvTone::Good)
        return darkFill ? QColor(0x7d, 0xdc, 0x8f) : QColor(0x1a, 0x7a, 0x3a);
    return darkFill ? QColor(0xff, 0x8a, 0x80) : QColor(0xb3, 0x26, 0x1e);
}

} // namespace tdc::panels
