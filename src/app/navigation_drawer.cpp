#include "app/navigation_drawer.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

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
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        if (!m_open) {
            hide();
            m_shade->hide();
        }
    });
    host->installEventFilter(this);
    fitToHost();
    m_edge->raise();
}

void NavigationDrawer::setDrawerWidth(int width)
{
    resize(width, height());
    if (!m_open)
        move(-width, 0);
}

void NavigationDrawer::openDrawer()
{
    if (m_open)
        return;
    m_open = true;
    fitToHost();
    m_shade->raise();
    m_shade->show();
    raise();
    show();
    slideTo(0);
    Q_EMIT openChanged(true);
}

void NavigationDrawer::closeDrawer()
{
    if (!m_open)
        return;
    m_open = false;
    slideTo(-width());
    Q_EMIT openChanged(false);
}

void NavigationDrawer::slideTo(int x)
{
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
    return QWidget::eventFilter(watched, event);
}
