// The administration screens without a mouse and for screen readers: every control that
// the keyboard reaches has a name, and Tab walks each entry form from top to bottom.

#include "../app/app_test_support.h"

#include "api_fixture_admin.h"

#include "admin/store_center.h"
#include "admin/store_entry.h"
#include "admin/user_center.h"
#include "admin/user_entry.h"
#include "admin/user_entry_panel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

using namespace AppTest;
using namespace Qt::StringLiterals;

namespace {

// The controls shown in the window that Tab reaches but a screen reader could not name.
QStringList Unnamed(QWidget *window)
{
    QStringList unnamed;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled())
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    }
    return unnamed;
}

// Tab from `first` through the form: the controls it reaches inside `form`, in order,
// until it leaves the form or comes back.
QList<QWidget *> TabWalk(QWidget *form, QWidget *first)
{
    QList<QWidget *> walk;
    first->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 40; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || !form->isAncestorOf(focus) || walk.contains(focus))
            break;
        walk << focus;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return walk;
}

// Top to bottom, then left to right, as the form shows them.
bool ReadsDownTheForm(const QList<QWidget *> &walk, QWidget *form)
{
    for (qsizetype i = 1; i < walk.size(); ++i) {
        const QPoint a = walk[i - 1]->mapTo(form, QPoint(0, 0));
        const QPoint b = walk[i]->mapTo(form, QPoint(0, 0));
        if (b.y() < a.y() - 4 || (std::abs(b.y() - a.y()) <= 4 && b.x() < a.x()))
            return false;
    }
    return true;
}

QStringList Names(const QList<QWidget *> &walk)
{
    QStringList names;
    for (const QWidget *w : walk)
        names << w->objectName();
    return names;
}

// The entry form holding an edit (the frames lend their parts to the main window).
QWidget *FormOf(QWidget *edit)
{
    for (QWidget *w = edit; w; w = w->parentWidget())
        if (w->objectName() == u"VertScrollBox")
            return w;
    return nullptr;
}

} // namespace

class tst_AdminKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void storeScreens_namedAndInOrder();
    void userScreens_namedAndInOrder();

private:
    std::unique_ptr<AdminApiFixture> m_api;
    std::unique_ptr<TformMain> m_window;
};

void tst_AdminKeyboard::init()
{
    FreshModule();
    m_api = std::make_unique<AdminApiFixture>();
    m_api->addStoreRecord(u"001"_s, u"Airport Grill"_s, {});
    m_api->addUserRecord(u"kim"_s, u"Kim Lee"_s, {{u"Type"_s, 3}});
    m_window = StartMainWindow(m_api->baseUrl());
    QVERIFY(m_window);
    QVERIFY(TdcDataServices::DataService().LoginUser(QString::fromLatin1(AdminApiFixture::adminLogin),
                                                     QString::fromLatin1(AdminApiFixture::adminPassword)));
    QTRY_VERIFY(!SwitchPending(*m_window));
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_AdminKeyboard::cleanup()
{
    m_window.reset();
    DropModule();
    m_api.reset();
}

void tst_AdminKeyboard::storeScreens_namedAndInOrder()
{
    Choose(*m_window, u"lbiStoreList"_s);
    TformStoreCenter *stores = StoreCenter();
    QVERIFY(stores);
    auto *list = stores->TabControl()->findChild<QListWidget *>(u"lvStores"_s);
    QTRY_VERIFY(list && list->count() > 0);
    QVERIFY2(Unnamed(m_window.get()).isEmpty(), qPrintable(Unnamed(m_window.get()).join(u' ')));

    Q_EMIT list->itemClicked(list->item(0));
    TfrStoreEntry *entry = stores->StoreEntry();
    QTRY_VERIFY(entry && entry->edName->isVisible());
    QVERIFY2(Unnamed(m_window.get()).isEmpty(), qPrintable(Unnamed(m_window.get()).join(u' ')));
    QWidget *form = FormOf(entry->edName);
    QVERIFY(form);
    QTRY_VERIFY(entry->edName->isEnabled());
    const QList<QWidget *> walk = TabWalk(form, entry->edName);
    QVERIFY2(walk.size() >= 9, qPrintable(Names(walk).join(u' ')));
    QVERIFY2(ReadsDownTheForm(walk, form), qPrintable(Names(walk).join(u' ')));
}

void tst_AdminKeyboard::userScreens_namedAndInOrder()
{
    Choose(*m_window, u"lbiUserList"_s);
    TformUserCenter *users = UserCenter();
    QVERIFY(users);
    auto *list = users->TabControl()->findChild<QListWidget *>(u"lvUsers"_s);
    QTRY_VERIFY(list && list->count() > 0);
    QVERIFY2(Unnamed(m_window.get()).isEmpty(), qPrintable(Unnamed(m_window.get()).join(u' ')));

    Q_EMIT list->itemClicked(list->item(0));
    TfrUserEntry *entry = users->UserEntry();
    QTRY_VERIFY(entry && entry->edUserName->isVisible());
    QVERIFY2(Unnamed(m_window.get()).isEmpty(), qPrintable(Unnamed(m_window.get()).join(u' ')));
    QWidget *form = FormOf(entry->edUserName);
    QVERIFY(form);
    QTRY_VERIFY(entry->edUserName->isEnabled());
    const QList<QWidget *> walk = TabWalk(form, entry->edUserName);
    QVERIFY2(walk.size() >= 5, qPrintable(Names(walk).join(u' ')));
    QVERIFY2(ReadsDownTheForm(walk, form), qPrintable(Names(walk).join(u' ')));

    // The panel editor, opened from the keyboard: Add on the panel list.
    entry->btnAddPanel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(entry->btnAddPanel, Qt::Key_Space);
    TfrUserEntryPanel *editor = users->UserEntryPanel();
    QTRY_VERIFY(editor && editor->isVisible());
    QVERIFY2(Unnamed(m_window.get()).isEmpty(), qPrintable(Unnamed(m_window.get()).join(u' ')));
}

QTEST_MAIN(tst_AdminKeyboard)
#include "tst_admin_keyboard.moc"
