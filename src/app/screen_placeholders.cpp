/*
 * Builds the store and user list screens on their first showing and reuses them afterwards. Each
 * sits behind a global QPointer and is owned by the center widget of its first showing; when that
 * widget is destroyed the pointer turns null, and the next showing builds a new screen.
 */
#include "app/screen_placeholders.h"

#include "app/controls.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// A list screen that lives for the run once created and is only hidden between visits.
class ListScreen : public QObject
{
public:
    ListScreen(QObject *owner, const QString &formName, const QString &tabControlName)
        : QObject(owner)
        , tabControl(new QWidget)
    {
        setObjectName(formName);
        tabControl->setObjectName(tabControlName);
    }

    // The widget may have been destroyed before its screen; the QPointer is null then, and
    // deleting null does nothing.
    ~ListScreen() override { delete tabControl.data(); }

    void AttachToHost(QWidget *layoutDetail) { MoveIntoLayout(tabControl, layoutDetail); }

    QPointer<QWidget> tabControl;
};

QPointer<ListScreen> gStoreCenter;
QPointer<ListScreen> gUserCenter;

void ShowListScreen(QPointer<ListScreen> &screen, QWidget *layoutDetail, const QString &formName,
                    const QString &tabControlName)
{
    if (!screen)
        screen = new ListScreen(layoutDetail, formName, tabControlName);
    else
        screen->tabControl->setVisible(true);
    // Done on every showing, so a reused screen follows the center widget passed this time.
    screen->AttachToHost(layoutDetail);
}

} // namespace

void ShowStoreCenter(QWidget *, QWidget *layoutDetail, QWidget *)
{
    ShowListScreen(gStoreCenter, layoutDetail, u"formStoreCenter"_s, u"tabControlStores"_s);
}

void HideStoreCenter()
{
    // Hiding before the first showing does nothing.
    if (gStoreCenter && gStoreCenter->tabControl)
        gStoreCenter->tabControl->setVisible(false);
}

void ShowUserCenter(QWidget *, QWidget *layoutDetail, QWidget *)
{
    ShowListScreen(gUserCenter, layoutDetail, u"formUserCenter"_s, u"tabControlUsers"_s);
}

void HideUserCenter()
{
    if (gUserCenter && gUserCenter->tabControl)
        gUserCenter->tabControl->setVisible(false);
}
