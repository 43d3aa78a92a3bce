// Renders the shell's screens to PNG files in the build folder for a reviewer to look at:
// <build>/tests/app/screenshots/*.png.

#include "app_test_support.h"
#include "app_users.h"

#include <QDir>

using namespace AppTest;
using namespace Qt::StringLiterals;

// Each data row starts a window against its own test server, brings it to the wanted state and
// saves what it grabs. A row may sign a user in, choose a menu entry and open the drawer, in that
// order. The picture is taken only once the screen switch and the drawer have settled.
class tst_Screenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void render_data();
    void render();
};

void tst_Screenshots::init()
{
    FreshModule();
}

void tst_Screenshots::cleanup()
{
    DropModule();
}

void tst_Screenshots::render_data()
{
    QTest::addColumn<QString>("signedInAs"); // empty: nobody
    QTest::addColumn<QString>("entry");      // empty: the first screen
    QTest::addColumn<bool>("drawerOpen");

    // The row's name becomes the file name, so two rows with the same name would overwrite each
    // other's picture.
    QTest::newRow("account_signed_out") << QString() << QString() << false;
    QTest::newRow("drawer_signed_out") << QString() << QString() << true;
    QTest::newRow("account_signed_in") << u"admin"_s << u"lbiAccount"_s << false;
    QTest::newRow("drawer_administrator") << u"admin"_s << u"lbiAccount"_s << true;
    QTest::newRow("about") << QString() << u"lbiAbout"_s << false;
}

void tst_Screenshots::render()
{
    QFETCH(QString, signedInAs);
    QFETCH(QString, entry);
    QFETCH(bool, drawerOpen);

    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    if (!signedInAs.isEmpty()) {
        const ApiUser &user = UserNamed(signedInAs);
        QVERIFY(TdcDataServices::DataService().LoginUser(user.loginName, user.password));
        // The sign-in can leave a screen switch pending; the entry is chosen after it, so that the
        // switch cannot replace the chosen screen.
        QTRY_VERIFY(!SwitchPending(*window));
    }
    if (!entry.isEmpty())
        Choose(*window, entry);
    NavigationDrawer *drawer = Drawer(*window);
    if (drawerOpen)
        drawer->openDrawer();
    // Waits out the drawer's move: one 166 wide, for example, rests at x 0 when open and at -166
    // when closed.
    QTRY_COMPARE(drawer->x(), drawerOpen ? 0 : -drawer->width());
    QTRY_VERIFY(drawer->isVisible() == drawerOpen);

    // The pointer away from the tool button, which would otherwise be drawn hovered.
    QTest::mouseMove(window.get(), {window->width() - 20, window->height() - 20});

    const QDir folder(QCoreApplication::applicationDirPath() + u"/screenshots"_s);
    QVERIFY(folder.mkpath(u"."_s));
    const QString path = folder.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".png"_s);
    const QPixmap shot = window->grab();
    // Compared without the screen's scaling: at a ratio of 2 the pixmap has 1582 x 1180 pixels and
    // still passes.
    QCOMPARE(shot.deviceIndependentSize().toSize(), QSize(791, 590));
    QVERIFY(shot.save(path));
    qInfo("%s", qPrintable(path));
}

TDC_APP_TEST_MAIN(tst_Screenshots)
#include "tst_screenshots.moc"
