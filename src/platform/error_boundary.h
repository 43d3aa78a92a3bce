#pragma once

#include "platform/error_handler.h"

#include <exception>
#include <functional>
#include <utility>
#include <vector>

// Marks one of our event handlers as running. A modal box runs an event loop of its own
// in the middle of a handler; whatever would destroy that handler's screen (a screen
// switch) waits, through AfterHandlers, until the outermost handler has returned.
class HandlerScope
{
public:
    HandlerScope() { ++Depth(); }
    ~HandlerScope()
    {
        if (--Depth() > 0)
            return;
        // Moved out first: a deferred call may start handlers and defer calls of its own.
        std::vector<std::function<void()>> deferred = std::exchange(Deferred(), {});
        for (const auto &call : deferred)
            call();
    }
    HandlerScope(const HandlerScope &) = delete;
    HandlerScope &operator=(const HandlerScope &) = delete;

    static bool Running() { return Depth() > 0; }
    // Runs `call` once no handler of ours is on the stack: at once when none is.
    static void AfterHandlers(std::function<void()> call)
    {
        if (Running())
            Deferred().push_back(std::move(call));
        else
            call();
    }

private:
    static int &Depth()
    {
        static int depth = 0;
        return depth;
    }
    static std::vector<std::function<void()>> &Deferred()
    {
        static std::vector<std::function<void()>> deferred;
        return deferred;
    }
};

// Qt's own frames carry no exception cleanup, and an exception that leaves a slot through
// them is undefined behaviour in Qt. A handler of ours that may throw therefore hands its
// exception to the top-level report at its own edge: the user sees the same error box, and
// Qt's frames unwind normally. TcvApplication::notify stays the net for anything else.
template <typename Handler>
void RunReportingErrors(Handler &&handler) noexcept
{
    // The report's box belongs to the handler too: no switch while it is open.
    const HandlerScope scope;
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
