#include "app/account_login.h"

#include "app/controls.h"
#include "dashboard/page_cache.h"
#include "platform/error_boundary.h"
#include "platform/dialogs.h"
#include "service/data_services.h"
#include "service/display_text.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPointer<TformAccount> gAccount;

QLineEdit *NewEdit(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    return edit;
}

// Right-aligned caption placed 109 left of its edit and 2 lower.
QLabel *NewCaption(QWidget *parent, const QString &name, const QString &text, int width, QLineEdit *edit)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setWordWrap(false);
    label->setGeometry(edit->x() - 109, edit->y() + 2, width, 20);
    label->setBuddy(edit);
    return label;
}

QPushButton *NewButton(QWidget *parent, const QString &name, const QRect &geometry, QAction *action)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    BindAction(button, action);
    return button;
}

QAction *NewAction(QObject *list, const QString &name, const QString &text)
{
    auto *action = new QAction(text, list);
    action->setObjectName(name);
    return action;
}

} // namespace

TformAccount::TformAccount(QObject *AOwner)
    : QObject(AOwner)
{
    setObjectName(u"formAccount"_s);

    ActionListLogin = new QObject(this);
    ActionListLogin->setObjectName(u"ActionListLogin"_s);
    actLogin = NewAction(ActionListLogin, u"actLogin"_s, tr("Login"));
    actLogout = NewAction(ActionListLogin, u"actLogout"_s, tr("Logout"));
    actDemoMode = NewAction(ActionListLogin, u"actDemoMode"_s, tr("Demo Mode"));
    // Transport errors of the sign-in and sign-out are not handled here: they go to the
    // top-level error report.
    connect(actLogin, &QAction::triggered, this, ReportingSlot(this, &TformAccount::actLoginExecute));
    connect(actLogout, &QAction::triggered, this, ReportingSlot(this, &TformAccount::actLogoutExecute));
    connect(actDemoMode, &QAction::triggered, this, ReportingSlot(this, &TformAccount::actDemoModeExecute));

    layoutDetail = new QWidget;
    layoutDetail->setObjectName(u"layoutDetail"_s);
    layoutDetail->setWindowTitle(tr("Account"));
    layoutDetail->resize(321, 353);
    auto *fill = new QVBoxLayout(layoutDetail);
    fill->setContentsMargins(0, 0, 0, 0);

    TabControlAccount = new QStackedWidget(layoutDetail);
    TabControlAccount->setObjectName(u"TabControlAccount"_s);
    fill->addWidget(TabControlAccount);
    tabLogin = new QWidget;
    tabLogin->setObjectName(u"tabLogin"_s);
    tabLogout = new QWidget;
    tabLogout->setObjectName(u"tabLogout"_s);
    TabControlAccount->addWidget(tabLogin);
    TabControlAccount->addWidget(tabLogout);
    TabControlAccount->setCurrentWidget(tabLogin);

    Layout1 = new QWidget(tabLogin);
    Layout1->setObjectName(u"Layout1"_s);
    Layout1->resize(262, tabLogin->height());
    KeepCentredHorizontally(Layout1);
    edLoginName = NewEdit(Layout1, u"edLoginName"_s, {105, 34, 148, 22});
    labLoginName = NewCaption(Layout1, u"labLoginName"_s, tr("Login Name:"), 105, edLoginName);
    edPassword = NewEdit(Layout1, u"edPassword"_s, {105, 64, 148, 22});
    edPassword->setEchoMode(QLineEdit::Password);
    labPassword = NewCaption(Layout1, u"labPassword"_s, tr("Password:"), 106, edPassword);
    btnLogin = NewButton(Layout1, u"btnLogin"_s, {48, 127, 167, 32}, actLogin);
    btnLogin->setDefault(true);
    btnDemoMode = NewButton(Layout1, u"btnDemoMode"_s, {48, 276, 167, 32}, actDemoMode);
    // Enter in either field signs in, as the default button of the page would.
    for (QLineEdit *edit : {edLoginName, edPassword})
        connect(edit, &QLineEdit::returnPressed, btnLogin, &QPushButton::click);
    // Shown while the sign-in waits for the server, in the gap under the Login button.
    labSigningIn = new QLabel(tr("Signing in..."), Layout1);
    labSigningIn->setObjectName(u"labSigningIn"_s);
    labSigningIn->setAlignment(Qt::AlignCenter);
    labSigningIn->setGeometry(48, 170, 167, 20);
    labSigningIn->hide();
    pbSigningIn = new QProgressBar(Layout1);
    pbSigningIn->setObjectName(u"pbSigningIn"_s);
    pbSigningIn->setRange(0, 0);
    pbSigningIn->setTextVisible(false);
    pbSigningIn->setGeometry(48, 194, 167, 12);
    pbSigningIn->hide();
    connect(&TdcDataServices::DataService(), &TdcDataServices::signingInChanged, this,
            &TformAccount::UpdateDemoButton);
    QWidget::setTabOrder(edLoginName, edPassword);
    QWidget::setTabOrder(edPassword, btnLogin);
    QWidget::setTabOrder(btnLogin, btnDemoMode);

    Layout2 = new QWidget(tabLogout);
    Layout2->setObjectName(u"Layout2"_s);
    Layout2->resize(240, tabLogout->height());
    KeepCentredHorizontally(Layout2);
    labUser = new QLabel(Layout2);
    labUser->setObjectName(u"labUser"_s);
    labUser->setTextFormat(Qt::PlainText); // any company administrator may edit user names
    labUser->setGeometry(1, 44, 237, 17);
    labUser->setAlignment(Qt::AlignCenter);
    btnLogout = NewButton(Layout2, u"btnLogout"_s, {68, 115, 105, 32}, actLogout);
}

TformAccount::~TformAccount()
{
    delete layoutDetail.data();
}

void TformAccount::PlaceIn(QWidget *ALayout)
{
    MoveIntoLayout(layoutDetail, ALayout);
    TdcDataServices &dataService = TdcDataServices::DataService();
    // Started with --demo, the stored user's name is loaded but nobody signed in: the demo
    // page is the one with a way out (Exit Demo Mode), not Logout.
    if (dataService.SignedIn() && !dataService.DemoMode()) {
        labUser->setText(tr("User: ") + ShortenedText(dataService.UserName()));
        TabControlAccount->setCurrentWidget(tabLogout);
        btnLogout->setFocus();
        return;
    }
    TabControlAccount->setCurrentWidget(tabLogin);
    // A stored user the server could not answer for: only the password is left to type.
    if (!dataService.DemoMode() && !dataService.LoginName().isEmpty()) {
        edLoginName->setText(dataService.LoginName());
        edPassword->setFocus();
    } else {
        edLoginName->setFocus();
    }
}

void TformAccount::ShowContent()
{
    layoutDetail->setVisible(true);
    UpdateDemoButton();
}

void TformAccount::UpdateDemoButton()
{
    const TdcDataServices &dataService = TdcDataServices::DataService();
    const bool demo = dataService.DemoMode();
    const bool signingIn = dataService.SigningIn();
    btnDemoMode->setText(demo ? tr("Exit Demo Mode") : tr("Enter Demo Mode"));
    btnDemoMode->setEnabled(!signingIn);
    edLoginName->setEnabled(!demo && !signingIn);
    edPassword->setEnabled(!demo && !signingIn);
    btnLogin->setEnabled(!demo && !signingIn);
    labSigningIn->setVisible(signingIn);
    pbSigningIn->setVisible(signingIn);
}

void TformAccount::actLoginExecute()
{
    TdcDataServices &dataService = TdcDataServices::DataService();
    if (dataService.SigningIn())
        return;
    // The outcome is bound to this screen: it is dropped if the screen goes first. A
    // successful sign-in raises the login event before the outcome runs; the main window
    // only schedules its switch from there, so this screen is still alive in it.
    dataService.LoginUserInBackground(
        edLoginName->text(), edPassword->text(), this, [this](bool accepted, std::exception_ptr error) {
            RunReportingErrors([&] {
                TdcDataServices &module = TdcDataServices::DataService();
                // Transport errors are not handled here: they go to the top-level report.
                if (error)
                    std::rethrow_exception(error);
                if (accepted) {
                    module.SaveLocalSettings();
                } else {
                    Dialogs::ShowError(tr("Login Error: ") + ShortenedText(module.LastErrorMessage()));
                    edPassword->setFocus();
                }
            });
        });
}

void TformAccount::actLogoutExecute()
{
    // One sign-out at a time; the window goes on serving input while it waits, and the
    // outcome is dropped if this screen goes first.
    if (!actLogout->isEnabled())
        return;
    actLogout->setEnabled(false);
    btnLogout->setEnabled(false);
    TdcDataServices &dataService = TdcDataServices::DataService();
    // Signing out takes the user's kept pages with it; closing the window keeps them.
    const QString serverUrl = dataService.ServerURL();
    const QString userId = dataService.UserID();
    dataService.LogoutUserInBackground(this, [this, serverUrl, userId](bool accepted, std::exception_ptr error) {
        actLogout->setEnabled(true);
        btnLogout->setEnabled(true);
        RunReportingErrors([&] {
            // Transport errors and an unwritable settings file go to the top-level report.
            if (error)
                std::rethrow_exception(error);
            if (accepted) {
                if (!userId.isEmpty())
                    TdcPageCache().RemoveUser(serverUrl, userId);
                labUser->clear();
                TabControlAccount->setCurrentWidget(tabLogin);
            } else {
                Dialogs::ShowError(tr("Logout Error: ")
                                   + ShortenedText(TdcDataServices::DataService().LastErrorMessage()));
            }
        });
    });
}

void TformAccount::actDemoModeExecute()
{
    TdcDataServices &dataService = TdcDataServices::DataService();
    dataService.SetDemoMode(!dataService.DemoMode());
    UpdateDemoButton();
}

void ShowAccount(QWidget *AParent)
{
    if (!gAccount) {
        gAccount = new TformAccount(AParent);
        gAccount->PlaceIn(AParent);
    }
    gAccount->ShowContent();
}

void ReleaseAccount()
{
    if (!gAccount)
        return;
    if (QWidget *content = gAccount->Content())
        content->hide();
    delete gAccount.data();
}
