#pragma once

#include <QApplication>

// The application object. An exception that escapes an event handler ends here: its text
// is shown in an error box and the program goes on.
class TcvApplication : public QApplication
{
    Q_OBJECT

public:
    TcvApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
