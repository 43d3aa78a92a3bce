#pragma once

#include <QAbstractButton>
#include <QList>
#include <QScrollArea>

class QVBoxLayout;

// One entry of a MenuList: 44 high, its text at the left and a chevron at the right. It
// highlights only while pressed; no selection stays behind.
class MenuListItem : public QAbstractButton
{
    Q_OBJECT

public:
    explicit MenuListItem(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hovered = false;
};

// A vertical list of entries that scrolls when the space is short. Entries keep their
// index among all entries, hidden ones included, as the menu's reordering expects.
class MenuList : public QScrollArea
{
    Q_OBJECT

public:
    explicit MenuList(QWidget *parent = nullptr);

    void addItem(MenuListItem *item);
    int count() const { return int(m_items.size()); }
    MenuListItem *itemAt(int index) const { return m_items.at(index); }
    int indexOf(MenuListItem *item) const { return int(m_items.indexOf(item)); }
    // Takes the item out and puts it back at `index` (clamped to the list).
    void setItemIndex(MenuListItem *item, int index);
    // Texts of the entries that are not hidden, in list order.
    QStringList visibleTexts() const;

Q_SIGNALS:
    void itemClick(MenuListItem *item);

private:
    QVBoxLayout *m_box;
    QList<MenuListItem *> m_items;
};
