#pragma once

#include <QApplication>

class QSocketNotifier;

// The application object. An exception that escapes an event handler ends here: its text
// is shown in an error box and the program goes on.
class TcvApplication : public QApplication
{
    Q_OBJECT

public:
    TcvApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // From now on SIGTERM and SIGHUP (a shutdown, a session that ends) close the windows
    // as the user would, so each saves what it saves at close, and end the run normally.
    // Unix only; once per run.
    void CloseOnTerminationSignals();

private:
    void TerminationSignalArrived();

    QSocketNotifier *FSignalNotifier = nullptr;
};
