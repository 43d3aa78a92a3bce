#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QWidget;

// The account screen: sign in, sign out, enter and leave demo mode. It never opens a
// window of its own; its content is moved into the main window's center.
class TformAccount : public QObject
{
    Q_OBJECT

public:
    explicit TformAccount(QObject *AOwner);
    ~TformAccount() override;

    void PlaceIn(QWidget *ALayout);
    void ShowContent();
    // Also keeps the sign-in controls disabled while a sign-in waits for the server.
    void UpdateDemoButton();

    QWidget *Content() const { return layoutDetail; }

private:
    void actLoginExecute();
    void actLogoutExecute();
    void actDemoModeExecute();

    QPointer<QWidget> layoutDetail;
    QStackedWidget *TabControlAccount;
    QWidget *tabLogin;
    QWidget *tabLogout;
    QWidget *Layout1;
    QLineEdit *edLoginName;
    QLabel *labLoginName;
    QLineEdit *edPassword;
    QLabel *labPassword;
    QPushButton *btnLogin;
    QPushButton *btnDemoMode;
    QLabel *labSigningIn;
    QProgressBar *pbSigningIn;
    QWidget *Layout2;
    QLabel *labUser;
    QPushButton *btnLogout;
    QObject *ActionListLogin;
    QAction *actLogin;
    QAction *actLogout;
    QAction *actDemoMode;
};

// At most one account screen exists; these create, show and destroy it.
void ShowAccount(QWidget *AParent);
void ReleaseAccount();
