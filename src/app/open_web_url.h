#pragma once

#include <QString>

// Hands a web address to the desktop, which opens it in the user's browser. A failure is
// not reported: the result is always true.
bool OpenURL(const QString &URL);
