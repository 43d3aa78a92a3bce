#pragma once

#include <QIcon>
#include <QPixmap>

// The product logo, at its size in device-independent pixels and drawn sharp for the
// given device pixel ratio: 145 x 70 for the drawer, 144 x 46 for the about screen.
QPixmap DrawerLogo(qreal devicePixelRatio);
QPixmap AboutLogo(qreal devicePixelRatio);

// The drawer button's "details" look: three lines with a dot before each.
QIcon DetailsIcon();
