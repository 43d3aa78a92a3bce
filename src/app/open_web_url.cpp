/*
 * Wraps QDesktopServices::openUrl() and drops its result, so callers get true.
 */
#include "app/open_web_url.h"

#include <QDesktopServices>
#include <QUrl>

bool OpenURL(const QString &URL)
{
    QDesktopServices::openUrl(QUrl(URL));
    return true;
}
