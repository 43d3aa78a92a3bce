#pragma once

// Shared by the application-shell tests: the application object of the real program, a
// fresh data module per test, the settings file, and a main window started against the
// test server.

#include "app/main_dashboard.h"
#include "app/menu_list.h"
#include "app/navigation_drawer.h"
#include "app/tdc_application.h"
#include "platform/ini_file.h"
#include "platform/rest_client.h"
#include "service/data_services.h"

#include "module_fixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <memory>

// Runs the tests under the program's own application object, so an exception that escapes
// an event handler ends at its top-level handler as it would in the program.
#define TDC_APP_TEST_MAIN(TestObject)                                                            \
    int main(int argc, char *argv[])                                                             \
    {                                                                                            \
        TcvApplication app(argc, argv);                                                          \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                 \
        TestObject tc;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                               \
        return QTest::qExec(&tc, argc, argv);                                                    \
    }

namespace AppTest {

using TestModule::DataFolder;
using TestModule::DropModule;
using TestModule::FreshModule;
using TestModule::SettingsPath;

inline QString StoredValue(const QString &section, const QString &key)
{
    return IniFile(SettingsPath()).readString(section, key, QStringLiteral("<missing>"));
}

// What a previous run left: values written into the settings file before the window starts.
inline void StoreSetting(const QString &section, const QString &key, const QString &value)
{
    QDir().mkpath(DataFolder());
    IniFile file(SettingsPath());
    file.writeString(section, key, value);
    file.save();
}

inline void StoreUser(const QString &loginName, const QString &password)
{
    StoreSetting(QStringLiteral("id"), QStringLiteral("Login Name"), loginName);
    StoreSetting(QStringLiteral("id"), QStringLiteral("User Password"), password);
}

// A local address where nothing listens: connections are refused at once.
inline QString UnreachableUrl()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        qFatal("cannot find a free port");
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

inline void PointAt(const QString &serverUrl)
{
    TdcDataServices &module = TdcDataServices::DataService();
    module.SetServerURL(serverUrl);
    module.RESTClient().setTimeouts(std::chrono::seconds(5), std::chrono::seconds(5));
}

template <typename T = QWidget>
T *Find(const QObject *root, const QString &name)
{
    return root->findChild<T *>(name);
}

inline QString Title(const TformMain &window)
{
    return Find<QLabel>(&window, QStringLiteral("labTitle"))->text();
}

inline QStringList Menu(const TformMain &window)
{
    return Find<MenuList>(&window, QStringLiteral("lbMenu"))->visibleTexts();
}

inline NavigationDrawer *Drawer(const TformMain &window)
{
    return Find<NavigationDrawer>(&window, QStringLiteral("multiView"));
}

// The screen object in the center ("formAccount", "formAbout", ...), or null.
inline QObject *Screen(const TformMain &window, const QString &formName)
{
    return window.findChild<QObject *>(formName);
}

// A sign-in waiting for the server will switch the screen when it ends.
inline bool SwitchPending(const TformMain &window)
{
    return Find<QTimer>(&window, QStringLiteral("TimerStart"))->isActive()
        || Find<QTimer>(&window, QStringLiteral("TimerChangeCenter"))->isActive()
        || TdcDataServices::DataService().SigningIn();
}

// A shown main window whose automatic sign-in has run and whose first screen is in place;
// null when that does not happen. An empty server URL keeps the address of the settings.
inline std::unique_ptr<TformMain> StartMainWindow(const QString &serverUrl)
{
    auto window = std::make_unique<TformMain>();
    if (!serverUrl.isEmpty())
        PointAt(serverUrl);
    window->show();
    const bool started = QTest::qWaitForWindowActive(window.get())
        && QTest::qWaitFor([&] { return !SwitchPending(*window) && window->NextCenter().isEmpty(); }, 10000);
    return started ? std::move(window) : nullptr;
}

// Opens the drawer with its button and taps an entry.
inline void Choose(TformMain &window, const QString &entryName)
{
    QTest::mouseClick(Find<QToolButton>(&window, QStringLiteral("btnMV")), Qt::LeftButton);
    QTest::mouseClick(Find<MenuListItem>(&window, entryName), Qt::LeftButton);
}

} // namespace AppTest
