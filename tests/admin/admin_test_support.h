#pragma once

// Shared by the administration tests: a signed-in administrator against the test server's
// administration routes, and a stand-in for the main window's center and tool bar.

#include "api_fixture_admin.h"
#include "module_fixture.h"

#include "platform/dialogs.h"
#include "platform/rest_client.h"
#include "service/data_services.h"

#include <QGridLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace AdminTest {

// The main window's parts the screens attach to: the center and the tool bar with its
// title in a grid cell.
struct Host
{
    Host()
    {
        formMain.resize(791, 590);
        auto *column = new QVBoxLayout(&formMain);
        column->setContentsMargins(0, 0, 0, 0);
        layoutDetail = new QWidget(&formMain);
        auto *center = new QVBoxLayout(layoutDetail);
        center->setContentsMargins(0, 0, 0, 0);
        center->setSpacing(0);
        toolBarMain = new QWidget(layoutDetail);
        toolBarMain->setFixedHeight(44);
        auto *bar = new QGridLayout(toolBarMain);
        bar->setContentsMargins(0, 0, 0, 0);
        labTitle = new QLabel(QStringLiteral("Store List"), toolBarMain);
        labTitle->setAlignment(Qt::AlignCenter);
        bar->addWidget(labTitle, 0, 0);
        center->addWidget(toolBarMain);
        column->addWidget(layoutDetail);
        formMain.show();
    }

    QWidget formMain;
    QWidget *layoutDetail;
    QWidget *toolBarMain;
    QLabel *labTitle;
};

// A fresh data module signed in as the fixture's administrator.
inline void SignIn(AdminApiFixture &api)
{
    TdcDataServices &module = TestModule::FreshModule();
    module.SetServerURL(api.baseUrl());
    module.RESTClient().setTimeouts(std::chrono::seconds(5), std::chrono::seconds(5));
    if (!module.LoginUser(QString::fromLatin1(AdminApiFixture::adminLogin),
                          QString::fromLatin1(AdminApiFixture::adminPassword)))
        qFatal("the administrator cannot sign in");
}

// What typing leaves behind: the text, marked as the user's own.
inline void Type(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    edit->setModified(true);
}

// Counts the paint events a widget receives.
struct PaintCounter : QObject
{
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    int count = 0;
};

inline QStringList ListTexts(const QList<RecordingDialogs::Shown> &shown)
{
    QStringList texts;
    for (const auto &box : shown)
        texts.append(box.text);
    return texts;
}

} // namespace AdminTest
