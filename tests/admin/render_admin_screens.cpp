// Renders the administration screens inside the real main window, with the figures of a
// large company, for a reviewer to look at: store list, store entry, user entry, panel
// editor. Run by scripts/render_admin_screens.sh at scales 1 and 2.
//
// usage: render_admin_screens OUTDIR SUFFIX [SCHEME]   writes OUTDIR/<screen>SUFFIX.png
//        render_admin_screens --stay SCREEN [SCHEME]   leaves the window open on that screen
//                                                      (store_list, store_entry, user_entry,
//                                                      panel_editor) for a real-window look
// SCHEME is light or dark (the "Appearance" choice); without it, the desktop's.

#include "api_fixture_admin.h"

#include "admin/international_formats.h"
#include "admin/store_center.h"
#include "admin/user_center.h"
#include "app/appearance.h"
#include "app/main_dashboard.h"
#include "app/tdc_application.h"
#include "platform/dialogs.h"
#include "platform/rest_client.h"
#include "service/data_services.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QStandardPaths>
#include <QThread>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Polls the condition while events keep running, since replies and screen switches arrive through
// the event loop. A condition that already holds returns at once; otherwise it is tried again
// about every 5 ms until the limit has passed.
bool WaitFor(const std::function<bool()> &condition, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Several rounds, because handling one event can post others, such as a repaint after a layout
// change.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Creates forty stores with codes "001" to "040" and five users, one of them with a long name and
// many panels, so that the pictures show crowded lists and long texts.
void FillCompany(AdminApiFixture &api)
{
    const QStringList streets{u"Harbour Boulevard"_s, u"Old Mill Road"_s, u"Cathedral Square"_s, u"Riverside Drive"_s};
    const QStringList cities{u"Springfield"_s, u"North Haverbrook"_s, u"Shelbyville"_s, u"Capital City"_s};
    for (int i = 1; i <= 40; ++i) {
        const QString code = u"%1"_s.arg(i, 3, 10, QChar(u'0'));
        // The name is cut to 30 characters. Store 4 becomes "Uptown Bistro Harbour Boulevar",
        // while store 5, "Uptown Bistro Old Mill Road 5", has 29 and stays whole.
        const QString name = u"Uptown Bistro %1 %2"_s.arg(streets.at(i % 4)).arg(i);
        api.addStoreRecord(code, name.left(30),
                           {{u"Street 1"_s, u"%1 %2"_s.arg(100 + i * 7).arg(streets.at(i % 4))},
                            {u"City"_s, cities.at(i % 4)},
                            {u"State"_s, u"IL"_s},
                            {u"Postal Code"_s, u"62%1"_s.arg(i, 3, 10, QChar(u'0'))},
                            {u"Phone"_s, u"(217) 555-%1"_s.arg(1000 + i)},
                            {u"Contact Name"_s, u"Morgan Featherstonehaugh"_s},
                            {u"Upload Password"_s, u"store-secret-%1"_s.arg(i)},
                            {u"Short Name"_s, u"UB %1"_s.arg(code)}});
    }
    // Panels are one text with a CR LF after each entry: the panel's name, then store codes in
    // parentheses. The codes used here all belong to stores created above.
    api.addUserRecord(u"amontgomery"_s, u"Alexandria Montgomery-Smythe"_s,
                      {{u"Email"_s, u"alexandria.montgomery@uptownbistro.example"_s},
                       {u"Password"_s, u"pw"_s},
                       {u"Type"_s, 3},
                       {u"Panels"_s, u"Hourly Sales  (003,001,017,040)\r\nHourly Labor Costs  (001,002)\r\n"
                                     "Sales Detail - Week to Date  (001,002,003,004,005,006,007,008)\r\n"
                                     "Product Sales by Category  (012)\r\nHourly Sales Line Graph  (001,002,003)\r\n"
                                     "Category Sales Chart  (001)\r\n"_s}});
    // The login name is the first name in lower case: "Bea Ortiz" signs in as "bea".
    for (const QString &name : {u"Bea Ortiz"_s, u"Chen Wu"_s, u"Dmitri Volkov"_s, u"Esther Abernathy"_s})
        api.addUserRecord(name.section(u' ', 0, 0).toLower(), name, {{u"Type"_s, 3}});
}

} // namespace

int main(int argc, char *argv[])
{
    TcvInternationalFormats::Setup();
    // Redirects the standard folders to test locations. This must come before the data folder is
    // emptied below, or the user's real files would be removed.
    QStandardPaths::setTestModeEnabled(true);
    TcvApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // With --stay the second argument names a screen instead of a suffix; the scheme is third in
    // both forms. Missing arguments fall back to the current folder, an empty suffix or the store
    // list.
    const bool stay = args.value(1) == u"--stay";
    const QString outDir = stay ? QString() : args.value(1, u"."_s);
    const QString suffix = args.value(2);
    const QString stayOn = stay ? args.value(2, u"store_list"_s) : QString();
    const QString scheme = args.value(3);
    RecordingDialogs dialogs; // no modal box stops the run

    AdminApiFixture api;
    FillCompany(api);

    // Starts from an empty data folder, so that settings left by an earlier run cannot change the
    // pictures.
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).removeRecursively();
    TdcDataServices::DataService().SetPasswordKeyStore(PasswordProtector::KeyStore::File);
    TformMain window;
    // Any other word, or none, leaves the appearance setting as it is. The choice is made before
    // the appearance object starts.
    if (scheme == u"light"_s || scheme == u"dark"_s)
        TdcDataServices::DataService().SetAppearance(scheme == u"dark"_s ? TAppearance::Dark : TAppearance::Light);
    TcvAppearance appearance(new SettingsPortal);
    appearance.Start();
    window.resize(791, 590);
    window.show();
    TdcDataServices &module = TdcDataServices::DataService();
    module.SetServerURL(api.baseUrl());
    // The automatic sign-in (nobody stored) opens the account screen first.
    WaitFor([&] { return window.findChild<QObject *>(u"formAccount"_s) != nullptr; });
    if (!module.LoginUser(QString::fromLatin1(AdminApiFixture::adminLogin),
                          QString::fromLatin1(AdminApiFixture::adminPassword)))
        qFatal("cannot sign in");
    WaitFor([&] { return window.NextCenter().isEmpty(); });

    // Writes the picture, or with --stay writes nothing and tells whether this is the screen to
    // stop on. Without --stay the result is always false, so the nested steps below go through all
    // four screens. With --stay user_entry the first two calls return false and the third returns
    // true, which leaves that screen open.
    const auto save = [&](const QString &name) {
        Settle();
        if (!stay && !window.grab().save(QDir(outDir).filePath(name + suffix + u".png"_s)))
            qFatal("cannot write %s", qPrintable(name));
        return stay && stayOn == name;
    };

    window.SetNextCenter(u"Store List"_s);
    WaitFor([&] { return window.NextCenter().isEmpty() && StoreCenter(); });
    TformStoreCenter *stores = StoreCenter();
    WaitFor([&] { return !stores->Loading(); });
    auto *lvStores = stores->TabControl()->findChild<QListWidget *>(u"lvStores"_s);
    if (!save(u"store_list"_s)) {
        // Emits the list's own signal in place of a mouse click. Row 2 is the third store, so the
        // list must have been loaded by now.
        Q_EMIT lvStores->itemClicked(lvStores->item(2));
        WaitFor([&] { return !stores->StoreEntry()->Busy(); });
        if (!save(u"store_entry"_s)) {
            stores->actCancelRecord->trigger();
            window.SetNextCenter(u"User List"_s);
            WaitFor([&] { return window.NextCenter().isEmpty() && UserCenter(); });
            TformUserCenter *users = UserCenter();
            // The panel editor works with the store list, so both that list and the users must be
            // in before a user is opened.
            WaitFor([&] { return users->UserEntryPanel()->HasStoreList() && !users->Loading(); });
            auto *lvUsers = users->TabControl()->findChild<QListWidget *>(u"lvUsers"_s);
            Q_EMIT lvUsers->itemClicked(lvUsers->item(0));
            WaitFor([&] { return !users->UserEntry()->Busy(); });
            // Makes a panel current before the picture is taken and before the edit action below
            // is triggered.
            users->UserEntry()->lbPanels->setCurrentRow(0);
            if (!save(u"user_entry"_s)) {
                users->actEditPanel->trigger();
                save(u"panel_editor"_s);
            }
        }
    }
    // Only --stay enters the event loop; otherwise the program ends once the pictures are written.
    if (stay)
        return TcvApplication::exec();
    return 0;
}
