#pragma once

#include "platform/error_handler.h"

#include <exception>
#include <utility>

// Qt's own frames carry no exception cleanup, and an exception that leaves a slot through
// them is undefined behaviour in Qt. A handler of ours that may throw therefore hands its
// exception to the top-level report at its own edge: the user sees the same error box, and
// Qt's frames unwind normally. TcvApplication::notify stays the net for anything else.
template <typename Handler>
void RunReportingErrors(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &error) {
        ReportUnhandledException(error);
    } catch (...) {
        ReportUnknownException();
    }
}

// A slot that calls `method` on `object` under RunReportingErrors; it takes as many of the
// signal's arguments as the method does.
template <typename Object, typename... Args>
auto ReportingSlot(Object *object, void (Object::*method)(Args...))
{
    return [object, method](Args... args) { RunReportingErrors([&] { (object->*method)(args...); }); };
}
