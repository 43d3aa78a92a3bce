/*
 * Gives panels keyboard focus feedback and ties them to the scroll area they stand in. An event
 * filter shows a frame on the panel when its focus widget gains focus and may then scroll the
 * panel into view. Scrolling, row counts and wheel forwarding look up the page afresh on each call
 * by walking up the parents, so a panel may be moved between pages. Without a page, scrolling does
 * nothing, the row count is 10 and the wheel event is ignored.
 */
#include "panels/panel_focus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace tdc::panels {
namespace {

// A child of the panel's root, which therefore owns and frees it. It lies over the other children,
// so it must take neither mouse events nor focus.
class FocusFrame final : public QWidget
{
public:
    FocusFrame(QWidget *aMainLayout, QWidget *aFocusWidget) : QWidget(aMainLayout), FFocusWidget(aFocusWidget)
    {
        setObjectName(QStringLiteral("FocusFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        aMainLayout->installEventFilter(this);
        aFocusWidget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A child added later would stack above the frame, so the frame raises itself again on
        // ChildAdded as well as on Resize.
        if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
            setGeometry(parentWidget()->rect());
            raise();
        } else if (watched == FFocusWidget && event->type() == QEvent::FocusIn) {
            setGeometry(parentWidget()->rect());
            raise();
            show();
            // A mouse click gives another reason and must not move the page under the pointer. The
            // timer has the frame as its context, so it does not fire once the frame is gone.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // After the page's own scrolling to the focus widget, which centres a tall one.
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason
                || reason == Qt::OtherFocusReason)
                QTimer::singleShot(0, this, [this] { ShowPanel(); });
        } else if (watched == FFocusWidget && event->type() == QEvent::FocusOut) {
            hide();
        }
        // Returning false lets the watched widgets handle these events themselves.
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // The pen is 2 wide and centred on the line; insetting by 1 keeps its outer half inside
        // the widget.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    // The whole panel when the page's view holds it, its top otherwise.
    void ShowPanel() const
    {
        QWidget *panel = parentWidget();
        EnsureVisibleInPage(panel, panel->rect());
    }

    QWidget *FFocusWidget;
};

QScrollArea *PageOf(const QWidget *w)
{
    // The search starts at the parent, so a scroll area passed as w is not its own page. The
    // ancestor test skips areas that hold w outside their scrolled content.
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p); area && area->widget() && area->widget()->isAncestorOf(w))
            return area;
    return nullptr;
}

} // namespace

void AttachFocusFrame(QWidget *aMainLayout, QWidget *aFocusWidget)
{
    new FocusFrame(aMainLayout, aFocusWidget);
}

void EnsureVisibleInPage(QWidget *w, const QRect &aRect)
{
    QScrollArea *page = PageOf(w);
    if (!page)
        return;
    // A rectangle taller than the view shows its top.
    const QRect r(w->mapTo(page->widget(), aRect.topLeft()),
                  QSize(aRect.width(), std::min(aRect.height(), page->viewport()->height())));
    // Margins of half the rectangle keep all of it in view.
    page->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 1, r.height() / 2 + 1);
}

int PageRows(const QWidget *w, float nRowHeight)
{
    const QScrollArea *page = PageOf(w);
    if (!page || nRowHeight <= 0)
        return 10;
    // One row fewer than fits keeps a row in common between two screens: a 600 high view with rows
    // of 20 gives 29. A very low view still gives 1.
    return std::max(1, int(float(page->viewport()->height()) / nRowHeight) - 1);
}

void PassWheelToPage(QWidget *w, QWheelEvent *e)
{
    QScrollArea *page = PageOf(w);
    if (!page) {
        e->ignore();
        return;
    }
    QWidget *viewport = page->viewport();
    // The copy needs its position in the viewport's coordinates; the global position stays the
    // same.
    const QPointF at = viewport->mapFromGlobal(e->globalPosition());
    QWheelEvent copy(at, e->globalPosition(), e->pixelDelta(), e->angleDelta(), e->buttons(), e->modifiers(),
                     e->phase(), e->inverted(), e->source());
    QApplication::sendEvent(viewport, &copy);
    e->accept();
}

bool WheelPassThrough::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
        PassWheelToPage(static_cast<QWidget *>(watched), static_cast<QWheelEvent *>(event));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tdc::panels
