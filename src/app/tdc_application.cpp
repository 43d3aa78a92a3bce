#include "app/tdc_application.h"

#include "platform/error_handler.h"

#include <exception>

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
