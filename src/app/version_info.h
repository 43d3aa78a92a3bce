#pragma once

// The client's four version numbers. Linux executables carry no version record, so they
// come from the build (the CMake project version).
struct TVersionInfo
{
    int Major = 0;
    int Minor = 0;
    int Release = 0;
    int Build = 0;
};

TVersionInfo GetVersionInfo();
