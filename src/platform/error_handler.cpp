#include "platform/error_handler.h"

#include "platform/dialogs.h"

#include <QDebug>

namespace {

void report(const QString &text)
{
    // This runs at the top of the event loop: a presenter that fails must not end the program.
    try {
        if (Dialogs::presenter()) {
            Dialogs::ShowError(text);
            return;
        }
    } catch (...) {
    }
    qCritical().noquote() << text;
}

} // namespace

void ReportUnhandledException(const std::exception &error)
{
    report(QString::fromUtf8(error.what()));
}

void ReportUnknownException()
{
    report(QStringLiteral("An unexpected error occurred."));
}
