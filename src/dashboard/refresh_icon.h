#pragma once

class QIcon;

// The Refresh button's circular arrow, painted for the exact pixel size asked for, so it
// stays sharp at every device pixel ratio (a style's bitmap is scaled up from 32 pixels).
// Greyed when the button is disabled.
QIcon RefreshIcon();
