#pragma once

#include <QPoint>
#include <QWidget>

class QVariantAnimation;

// A drawer that slides in from the left edge of its host window over the content. It
// opens by openDrawer() or by a swipe to the right that starts in a one-pixel strip at the
// host's left edge; a tap anywhere outside it closes it. Its own children are the
// caller's (logo, menu).
class NavigationDrawer : public QWidget
{
    Q_OBJECT

public:
    explicit NavigationDrawer(QWidget *host);

    void setDrawerWidth(int width);
    bool isOpen() const { return m_open; }
    void openDrawer();
    void closeDrawer();

    // The strip at the host's edge that starts a swipe, and the shade that covers the
    // rest of the host while the drawer is open; for tests.
    QWidget *edgeStrip() const { return m_edge; }
    QWidget *shade() const { return m_shade; }

Q_SIGNALS:
    void openChanged(bool open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void slideTo(int x);
    void fitToHost();

    QWidget *m_host;
    QWidget *m_edge;
    QWidget *m_shade;
    QVariantAnimation *m_slide;
    bool m_open = false;
};
