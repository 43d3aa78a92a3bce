#include "app/tdc_application.h"

#include "platform/error_handler.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <exception>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
namespace {

// Written by the signal handler, read on the user-interface thread.
int gSignalSockets[2] = {-1, -1};

void PassSignalOn(int signal)
{
    // Only async-signal-safe calls here. A full socket already holds a wake-up.
    const int savedErrno = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(gSignalSockets[1], &byte, 1);
    errno = savedErrno;
}

} // namespace
#endif

TcvApplication::TcvApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool TcvApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ReportUnhandledException(error);
    } catch (...) {
        ReportUnknownException();
    }
    return false;
}

void TcvApplication::CloseOnTerminationSignals()
{
#ifdef Q_OS_UNIX
    if (FSignalNotifier
        || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, gSignalSockets) != 0)
        return;
    FSignalNotifier = new QSocketNotifier(gSignalSockets[0], QSocketNotifier::Read, this);
    connect(FSignalNotifier, &QSocketNotifier::activated, this, &TcvApplication::TerminationSignalArrived);
    struct sigaction action = {};
    action.sa_handler = PassSignalOn;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
#endif
}

void TcvApplication::TerminationSignalArrived()
{
#ifdef Q_OS_UNIX
    char bytes[16];
    while (::read(gSignalSockets[0], bytes, sizeof bytes) > 0) {
    }
#endif
    // Each window on its own: a box that refuses to close does not keep the main window
    // from saving. Then every event loop ends, a box's own among them, and no window can
    // hold the run back as it can hold back quit().
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : topLevelWidgets())
        windows.append(window);
    for (const QPointer<QWidget> &window : std::as_const(windows)) {
        if (window && window->isVisible())
            window->close();
    }
    exit(0);
}
