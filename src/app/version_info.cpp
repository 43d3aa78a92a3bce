/*
 * Packs the build's four version macros, in field order, into one TVersionInfo.
 */
#include "app/version_info.h"

#include "tdc_build_config.h"

TVersionInfo GetVersionInfo()
{
    return {TDC_VERSION_MAJOR, TDC_VERSION_MINOR, TDC_VERSION_RELEASE, TDC_VERSION_BUILD};
}
