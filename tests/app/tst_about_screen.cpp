/*
 * Drives the About screen inside a real main window that has signed in to a local test server. A
 * test sets up the server's answers, starts the window, opens the screen through the drawer and
 * then reads its labels by name. Two kinds of state are told apart: the server's name and version,
 * asked for once and kept while the screen is rebuilt, and the count of logo taps, which starts
 * again with each rebuild. The server address must be in place before the window starts, because
 * the sign-in runs first.
 */
#include "app_test_support.h"
#include "app_users.h"

#include "tdc_build_config.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

using namespace AppTest;
using namespace Qt::StringLiterals;

namespace {

// Looks the label up on each call, since a rebuilt screen has new labels and a kept pointer would
// be stale. The screen must be open, as a missing label is not checked for.
QString LabelText(const TformMain &window, const QString &name)
{
    return Find<QLabel>(&window, name)->text();
}

void Tap(const TformMain &window, int times)
{
    for (int i = 0; i < times; ++i)
        QTest::mouseClick(Find(&window, u"ImageLogo"_s), Qt::LeftButton);
}

// Stands in for the desktop's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    // QDesktopServices calls this by its name, given as a string, so it has to stay a slot that
    // takes a QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

// The tests create the server before the window, so the window is destroyed first and never
// outlives the server it uses.
class tst_AboutScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void versions_data();
    void versions();
    void serverInfo_arrivesWithoutBlocking();
    void logoTaps_data();
    void logoTaps();
    void logoTaps_countRestartsWhenRebuilt();
    void column_centredOnTheHolder_data();
    void column_centredOnTheHolder();
    void website_opensTheProductPage();
};

// A new module for each row, so that server details remembered by an earlier row cannot answer for
// this one.
void tst_AboutScreen::init()
{
    FreshModule();
}

// The window is local to the test function and is already gone when this runs.
void tst_AboutScreen::cleanup()
{
    DropModule();
}

void tst_AboutScreen::versions_data()
{
    QTest::addColumn<bool>("serverReachable");
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<QString>("serverVersion");

    QTest::newRow("server answers") << true << QString::fromLatin1(ApiFixture::aboutName)
                                    << u"Version "_s + QLatin1String(ApiFixture::aboutVersion);
    QTest::newRow("server unreachable") << false << u"Server not found"_s << u"Cannot get server version."_s;
    // Shown as the characters they are, never as markup; a huge text is cut.
    QTest::newRow("markup") << true << u"<h1>Big</h1>"_s << u"Version <b>9</b>"_s;
    // The shown text is 500 characters long: 499 of the name and the ellipsis.
    QTest::newRow("huge name") << true << QString(499, u'N') + QChar(0x2026) << u"Version 1"_s;
}

void tst_AboutScreen::versions()
{
    QFETCH(bool, serverReachable);
    QFETCH(QString, serverName);
    QFETCH(QString, serverVersion);

    const auto api = NewApi();
    // These two rows put their own answer in place of the fixture's; the other rows keep the usual
    // one.
    if (QTest::currentDataTag() == QByteArrayLiteral("markup"))
        api->server().route("GET", "/api/about", TestApiServer::Response::json(R"({"name":"<h1>Big</h1>","version":"<b>9</b>"})"),
                            TestApiServer::Access::Public);
    else if (QTest::currentDataTag() == QByteArrayLiteral("huge name"))
        api->server().route("GET", "/api/about",
                            TestApiServer::Response::json("{\"name\":\"" + QByteArray(4 * 1024 * 1024, 'N')
                                                          + "\",\"version\":\"1\"}"),
                            TestApiServer::Access::Public);
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    // Only now, because the window could not have signed in without a server.
    if (!serverReachable)
        PointAt(UnreachableUrl());

    // Shown twice: the screen is rebuilt, the server is asked once per run.
    for (int visit = 0; visit < 2; ++visit) {
        Choose(*window, u"lbiAbout"_s);
        // The release number (third of the four) is left out.
        QCOMPARE(LabelText(*window, u"labVersion"_s),
                 QString::asprintf("Version %d.%d.%d", TDC_VERSION_MAJOR, TDC_VERSION_MINOR, TDC_VERSION_BUILD));
        // The answer arrives through the event loop, so the name is waited for. The version is set
        // along with it and can be compared at once.
        QTRY_COMPARE(LabelText(*window, u"labServerProductName"_s), serverName);
        QCOMPARE(LabelText(*window, u"labServerVersion"_s), serverVersion);
        for (const QString &name : {u"labServerProductName"_s, u"labServerVersion"_s})
            QCOMPARE(Find<QLabel>(window.get(), name)->textFormat(), Qt::PlainText);
        QCOMPARE(LabelText(*window, u"labProductName"_s), u"Tallymere Dashboard Client"_s);
        // Still one request after the second visit. In the unreachable row the request goes to the
        // other address, so this server sees none.
        QCOMPARE(api->server().requestsTo("/api/about").size(), serverReachable ? 1 : 0);
    }
}

void tst_AboutScreen::serverInfo_arrivesWithoutBlocking()
{
    using namespace std::chrono_literals;
    const auto api = NewApi();
    // The delay leaves time for the steps below to run before the answer is there.
    api->server().route("GET", "/api/about",
                        TestApiServer::Response::json(R"({"name":"Slow","version":"2"})").withDelay(1500ms),
                        TestApiServer::Access::Public);
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);

    // The screen is there at once and says it is asking; leaving and coming back while the
    // answer is on its way does not ask again.
    Choose(*window, u"lbiAbout"_s);
    // Compared without waiting: a screen that blocked for the answer would already show "Slow"
    // here.
    QCOMPARE(LabelText(*window, u"labServerProductName"_s), u"Asking the server..."_s);
    Choose(*window, u"lbiAccount"_s);
    Choose(*window, u"lbiAbout"_s);
    QCOMPARE(LabelText(*window, u"labServerProductName"_s), u"Asking the server..."_s);
    // Four taps meanwhile show the address, which the late answer leaves in place.
    Tap(*window, 4);
    QCOMPARE(LabelText(*window, u"labServerProductName"_s), api->baseUrl());
    // The name label is taken by the address, so the version label tells when the answer has come.
    QTRY_COMPARE(LabelText(*window, u"labServerVersion"_s), u"Version 2"_s);
    QCOMPARE(LabelText(*window, u"labServerProductName"_s), api->baseUrl());

    Choose(*window, u"lbiAbout"_s);
    QCOMPARE(LabelText(*window, u"labServerProductName"_s), u"Slow"_s);
    // One request served all three visits.
    QCOMPARE(api->server().requestsTo("/api/about").size(), 1);
}

void tst_AboutScreen::logoTaps_data()
{
    QTest::addColumn<int>("taps");
    QTest::addColumn<bool>("showsUrl");

    QTest::newRow("three taps") << 3 << false;
    QTest::newRow("fourth tap") << 4 << true;
    QTest::newRow("later taps") << 7 << true;
}

void tst_AboutScreen::logoTaps()
{
    QFETCH(int, taps);
    QFETCH(bool, showsUrl);

    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    Choose(*window, u"lbiAbout"_s);
    // The taps start from a settled name, so a late answer cannot be mistaken for their effect.
    QTRY_COMPARE(LabelText(*window, u"labServerProductName"_s), QString::fromLatin1(ApiFixture::aboutName));

    Tap(*window, taps);
    QCOMPARE(LabelText(*window, u"labServerProductName"_s),
             showsUrl ? api->baseUrl() : QString::fromLatin1(ApiFixture::aboutName));
    // The taps change only the name label.
    QCOMPARE(LabelText(*window, u"labServerVersion"_s), u"Version "_s + QLatin1String(ApiFixture::aboutVersion));
}

void tst_AboutScreen::logoTaps_countRestartsWhenRebuilt()
{
    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    Choose(*window, u"lbiAbout"_s);
    QTRY_COMPARE(LabelText(*window, u"labServerProductName"_s), QString::fromLatin1(ApiFixture::aboutName));
    Tap(*window, 3);

    Choose(*window, u"lbiAccount"_s);
    Choose(*window, u"lbiAbout"_s);
    // Three taps before and one now would make four if the count outlived the screen.
    Tap(*window, 1);
    QCOMPARE(LabelText(*window, u"labServerProductName"_s), QString::fromLatin1(ApiFixture::aboutName));

    // Choosing the entry of the screen already shown rebuilds it too: one tap before and three
    // after do not add up to four.
    Choose(*window, u"lbiAbout"_s);
    Tap(*window, 3);
    QCOMPARE(LabelText(*window, u"labServerProductName"_s), QString::fromLatin1(ApiFixture::aboutName));
    Tap(*window, 1);
    QCOMPARE(LabelText(*window, u"labServerProductName"_s), api->baseUrl());
}

void tst_AboutScreen::column_centredOnTheHolder_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("left");

    // The left edge is half the spare width: (791 - 274) / 2 gives 258 without the fraction, and
    // (200 - 274) / 2 gives -37.
    QTest::newRow("designed width") << 791 << 258;
    QTest::newRow("as wide as the column") << 274 << 0;
    QTest::newRow("narrower: left part outside the view") << 200 << -37;
}

void tst_AboutScreen::column_centredOnTheHolder()
{
    QFETCH(int, windowWidth);
    QFETCH(int, left);

    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    Choose(*window, u"lbiAbout"_s);
    // The height of 300 is less than the column's 434, so the check also shows that the column is
    // not squeezed to fit.
    window->resize(windowWidth, 300);

    const QWidget *scrollBox = Find(window.get(), u"ScrollBox1"_s);
    // The resize reaches the scroll box through the layout, so its width is waited for before the
    // column is measured.
    QTRY_COMPARE(scrollBox->width(), windowWidth);
    const QWidget *column = Find(scrollBox, u"layoutDetail"_s);
    QCOMPARE(column->geometry(), QRect(left, 0, 274, 434));
}

void tst_AboutScreen::website_opensTheProductPage()
{
    const QUrl productPage(QStringLiteral(TDC_PRODUCT_WEB_URL));
    UrlCatcher browser;
    QDesktopServices::setUrlHandler(productPage.scheme(), &browser, "open");
    // Created after the browser object and so run before it is destroyed, even when a comparison
    // fails and returns early. Otherwise the handler would point to a dead object.
    const auto removeHandler = qScopeGuard([&] { QDesktopServices::unsetUrlHandler(productPage.scheme()); });

    const auto api = NewApi();
    const auto window = StartMainWindow(api->baseUrl());
    QVERIFY(window);
    Choose(*window, u"lbiAbout"_s);
    QLabel *link = Find<QLabel>(window.get(), u"labWebsite"_s);
    QCOMPARE(link->text(), productPage.toString());
    QVERIFY(link->font().underline());
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(link, Qt::LeftButton);
    // Comparing the whole list also shows that one click opens the page only once.
    QCOMPARE(browser.opened, QList<QUrl>{productPage});
}

// The include below brings in the moc code for both Q_OBJECT classes, which are declared in this
// source file.
TDC_APP_TEST_MAIN(tst_AboutScreen)
#include "tst_about_screen.moc"
