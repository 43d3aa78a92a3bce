#pragma once

#include <exception>

// What the application does with an exception that escaped an event handler: show its
// text in an error box and carry on.
void ReportUnhandledException(const std::exception &error);
void ReportUnknownException();
