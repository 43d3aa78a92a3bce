// The navigation drawer from the keyboard: F10 opens and closes it, its entries are
// reached with the arrows and chosen with Enter, Escape gives the focus back.

#include "app/menu_list.h"
#include "app/navigation_drawer.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Plays key presses into a small window, a line edit and a drawer with a four-entry menu. The keys
// go to the window, not to a widget, so Qt itself finds the receiver from the current focus. One
// test runs a table of key sequences and reads the chosen entry from the recorded click; the other
// follows the focus from the edit into the menu and back. Both wait for the window to be active
// first, as no widget has the focus before that.
class tst_NavigationDrawer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keys_openMoveChooseAndClose_data();
    void keys_openMoveChooseAndClose();
    void escape_givesTheFocusBack();
};

namespace {

struct Window
{
    Window()
    {
        host.resize(600, 400);
        auto *box = new QVBoxLayout(&host);
        edit = new QLineEdit(&host);
        box->addWidget(edit);
        // A child of the host but not added to its layout, which therefore neither places nor
        // sizes the drawer.
        drawer = new NavigationDrawer(&host);
        drawer->setDrawerWidth(166);
        auto *inside = new QVBoxLayout(drawer);
        menu = new MenuList(drawer);
        inside->addWidget(menu);
        for (const QString &text : {u"Account"_s, u"Dashboard"_s, u"Store List"_s, u"About"_s}) {
            auto *item = new MenuListItem(text);
            item->setObjectName(text);
            menu->addItem(item);
        }
        menu->itemAt(2)->hide(); // an entry the user may not use
        host.show();
    }

    // Owns the edit and the drawer, and through the drawer the menu, so the pointers below are
    // valid only while it lives.
    QWidget host;
    QLineEdit *edit;
    NavigationDrawer *drawer;
    MenuList *menu;
};

} // namespace

void tst_NavigationDrawer::keys_openMoveChooseAndClose_data()
{
    QTest::addColumn<QList<int>>("keys"); // after F10
    QTest::addColumn<QString>("chosen");

    QTest::newRow("first entry") << QList<int>{Qt::Key_Return} << u"Account"_s;
    QTest::newRow("down") << QList<int>{Qt::Key_Down, Qt::Key_Enter} << u"Dashboard"_s;
    // The focus goes from index 0 to 1, then past the hidden 2 to 3.
    QTest::newRow("down skips the hidden entry") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}
                                                 << u"About"_s;
    QTest::newRow("up wraps to the last") << QList<int>{Qt::Key_Up, Qt::Key_Space} << u"About"_s;
    QTest::newRow("down wraps to the first") << QList<int>{Qt::Key_End, Qt::Key_Down, Qt::Key_Return} << u"Account"_s;
    QTest::newRow("tab moves like down") << QList<int>{Qt::Key_Tab, Qt::Key_Return} << u"Dashboard"_s;
    QTest::newRow("home") << QList<int>{Qt::Key_End, Qt::Key_Home, Qt::Key_Return} << u"Account"_s;
}

void tst_NavigationDrawer::keys_openMoveChooseAndClose()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, chosen);

    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.host));
    w.edit->setFocus();
    QSignalSpy clicks(w.menu, &MenuList::itemClick);

    QTest::keyClick(w.host.windowHandle(), NavigationDrawer::kShortcut);
    QVERIFY(w.drawer->isOpen());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.menu->itemAt(0)));
    for (int key : keys)
        QTest::keyClick(w.host.windowHandle(), Qt::Key(key));
    // Compared before the click is read, because front() needs a non-empty list; a key that chose
    // twice would fail here too.
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.front().front().value<MenuListItem *>()->text(), chosen);

    // F10 again closes it.
    QTest::keyClick(w.host.windowHandle(), NavigationDrawer::kShortcut);
    // Holds only if choosing left the drawer open: had it closed, this press would have opened it
    // again.
    QVERIFY(!w.drawer->isOpen());
    QCOMPARE(QAccessible::queryAccessibleInterface(w.drawer)->text(QAccessible::Name), u"Menu"_s);
}

void tst_NavigationDrawer::escape_givesTheFocusBack()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.host));
    w.edit->setFocus();
    // Without the focus here first, the last check would prove nothing about its return.
    QTRY_VERIFY(w.edit->hasFocus());
    QTest::keyClick(w.host.windowHandle(), NavigationDrawer::kShortcut);
    QVERIFY(w.menu->itemAt(0)->hasFocus());
    QTest::keyClick(w.host.windowHandle(), Qt::Key_Down);
    QVERIFY(w.menu->itemAt(1)->hasFocus());
    QTest::keyClick(w.host.windowHandle(), Qt::Key_Escape);
    QVERIFY(!w.drawer->isOpen());
    QVERIFY(w.edit->hasFocus());
}

QTEST_MAIN(tst_NavigationDrawer)
#include "tst_navigation_drawer.moc"
