#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QVariantAnimation;

// A drawer that slides in from the left edge of its host window over the content. It
// opens by openDrawer() or by a swipe to the right that starts in a one-pixel strip at the
// host's left edge; a tap anywhere outside it closes it. Its own children are the
// caller's (logo, menu).
//
// From the keyboard, F10 opens and closes it (kShortcut); while it is open the focus is on
// its entries: Up, Down, Home, End, Tab and Shift+Tab move between them, Enter or Space
// chooses one, Escape closes it and gives the focus back to where it was.
class NavigationDrawer : public QWidget
{
    Q_OBJECT

public:
    explicit NavigationDrawer(QWidget *host);

    static constexpr Qt::Key kShortcut = Qt::Key_F10;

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
    // The entries a key can reach: the drawer's buttons that are not hidden, top down.
    QList<QAbstractButton *> entries() const;
    bool entryKey(QAbstractButton *entry, class QKeyEvent *event);

    QWidget *m_host;
    QWidget *m_edge;
    QWidget *m_shade;
    QVariantAnimation *m_slide;
    bool m_open = false;
    QPointer<QWidget> m_focusBefore;
};
