/*
 * Slides a panel in and out over its host window, with a shade behind it and a strip at the edge
 * to start a swipe. Swipe, shade tap, shortcut and entry keys all end in openDrawer() or
 * closeDrawer(), which set m_open first and then start the slide; the end of the slide reads
 * m_open to decide whether to hide. An event filter on the host keeps the sizes in step, and the
 * same filter on the entries handles the keys while the drawer is open.
 */
#include "app/navigation_drawer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QVariantAnimation>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSlideMilliseconds = 180;

// Covers the host behind the open drawer: dims the content and closes the drawer on a tap.
class DrawerShade : public QWidget
{
public:
    DrawerShade(QWidget *host, NavigationDrawer *drawer)
        : QWidget(host)
        , m_drawer(drawer)
    {
        setObjectName(u"multiViewShade"_s);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor(0, 0, 0, 90));
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepted so that the press does not travel on to the host.
        event->accept();
        m_drawer->closeDrawer();
    }

private:
    NavigationDrawer *m_drawer;
};

// The one-pixel strip at the host's left edge. A press in it that is dragged to the right
// further than the platform's drag distance opens the drawer. Touches reach it as the
// mouse events that Qt makes of unhandled touches.
class EdgeSwipeStrip : public QWidget
{
public:
    EdgeSwipeStrip(QWidget *host, NavigationDrawer *drawer)
        : QWidget(host)
        , m_drawer(drawer)
    {
        setObjectName(u"multiViewEdge"_s);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        m_pressed = event->button() == Qt::LeftButton;
        m_start = event->globalPosition().toPoint();
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        event->accept();
        if (!m_pressed)
            return;
        // The pressed widget keeps getting the moves after the pointer leaves it, so one pixel is
        // enough to start in. With a drag distance of 10, a press at x 0 opens the drawer at x 11.
        if (event->globalPosition().toPoint().x() - m_start.x() > QApplication::startDragDistance()) {
            m_pressed = false;
            m_drawer->openDrawer();
        }
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_pressed = false;
        event->accept();
    }

private:
    NavigationDrawer *m_drawer;
    QPoint m_start;
    bool m_pressed = false;
};

} // namespace

NavigationDrawer::NavigationDrawer(QWidget *host)
    : QWidget(host)
    , m_host(host)
    , m_edge(new EdgeSwipeStrip(host, this))
    , m_shade(new DrawerShade(host, this))
    , m_slide(new QVariantAnimation(this))
{
    setAutoFillBackground(true);
    m_shade->hide();
    hide();
    m_slide->setDuration(kSlideMilliseconds);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &x) { move(x.toInt(), 0); });
    // Runs after opening too, hence the check: only a drawer still closed at the end of its slide
    // is hidden.
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        if (!m_open) {
            hide();
            m_shade->hide();
        }
    });
    host->installEventFilter(this);
    fitToHost();
    // Above the siblings that exist by now; widgets the host gains later stack over the strip.
    m_edge->raise();
    setAccessibleName(tr("Menu"));

    // Belongs to the host, because a shortcut owned by the hidden drawer would not fire to open
    // it.
    auto *key = new QShortcut(QKeySequence(kShortcut), host);
    key->setObjectName(u"drawerShortcut"_s);
    key->setContext(Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, [this] { m_open ? closeDrawer() : openDrawer(); });
}

QList<QAbstractButton *> NavigationDrawer::entries() const
{
    QList<QAbstractButton *> found;
    // Visibility is asked relative to the drawer, so its own hidden state does not matter. Buttons
    // at equal height come in no fixed order.
    for (QAbstractButton *button : findChildren<QAbstractButton *>())
        if (button->isVisibleTo(const_cast<NavigationDrawer *>(this)) && button->isEnabled())
            found << button;
    std::sort(found.begin(), found.end(), [this](const QAbstractButton *a, const QAbstractButton *b) {
        return a->mapTo(this, QPoint(0, 0)).y() < b->mapTo(this, QPoint(0, 0)).y();
    });
    return found;
}

// True swallows the key, false leaves it to the button. The moves wrap around: with 5 entries,
// Down from 4 gives 5 % 5 = 0 and Up from 0 gives 4 % 5 = 4.
bool NavigationDrawer::entryKey(QAbstractButton *entry, QKeyEvent *event)
{
    const QList<QAbstractButton *> list = entries();
    const qsizetype at = list.indexOf(entry);
    if (at < 0)
        return false;
    qsizetype next = -1;
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Tab:
        next = (at + 1) % list.size();
        break;
    case Qt::Key_Up:
    case Qt::Key_Backtab:
        next = (at + list.size() - 1) % list.size();
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = list.size() - 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        entry->click();
        return true;
    case Qt::Key_Escape:
        closeDrawer();
        return true;
    default:
        return false;
    }
    list[next]->setFocus(Qt::TabFocusReason);
    return true;
}

void NavigationDrawer::setDrawerWidth(int width)
{
    resize(width, height());
    // Parked just outside the left edge: a width of 200 puts it at x -200.
    if (!m_open)
        move(-width, 0);
}

void NavigationDrawer::openDrawer()
{
    if (m_open)
        return;
    m_open = true;
    fitToHost();
    // The order of the two raises puts the shade over the content and the drawer over the shade.
    m_shade->raise();
    m_shade->show();
    raise();
    show();
    slideTo(0);
    // The keyboard goes with it: onto its first entry.
    m_focusBefore = QApplication::focusWidget();
    const QList<QAbstractButton *> list = entries();
    // Repeated at each opening to reach buttons added since the last one; removing first leaves
    // one filter per entry.
    for (QAbstractButton *entry : list) {
        entry->removeEventFilter(this);
        entry->installEventFilter(this);
    }
    if (!list.isEmpty())
        list.front()->setFocus(Qt::TabFocusReason);
    Q_EMIT openChanged(true);
}

void NavigationDrawer::closeDrawer()
{
    if (!m_open)
        return;
    m_open = false;
    slideTo(-width());
    // Focus that has already moved out of the drawer, say through the chosen entry, stays where it
    // is.
    if (isAncestorOf(QApplication::focusWidget())) {
        if (m_focusBefore && m_focusBefore->isVisible())
            m_focusBefore->setFocus(Qt::OtherFocusReason);
        else
            QApplication::focusWidget()->clearFocus();
    }
    Q_EMIT openChanged(false);
}

void NavigationDrawer::slideTo(int x)
{
    // Starts from where the drawer stands, so a reversal halfway does not jump: caught at -80, a
    // drawer 200 wide closes from -80 to -200.
    m_slide->stop();
    m_slide->setStartValue(this->x());
    m_slide->setEndValue(x);
    m_slide->start();
}

void NavigationDrawer::fitToHost()
{
    resize(width(), m_host->height());
    m_shade->setGeometry(m_host->rect());
    m_edge->setGeometry(0, 0, 1, m_host->height());
}

bool NavigationDrawer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        fitToHost();
    if (event->type() == QEvent::KeyPress && m_open)
        if (auto *entry = qobject_cast<QAbstractButton *>(watched); entry && isAncestorOf(entry))
            return entryKey(entry, static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}
