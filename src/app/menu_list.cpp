/*
 * A column of text buttons that scrolls vertically, with entries that paint themselves from the
 * palette and their own state. The list keeps the same order twice, in m_items and in the box
 * layout, where one stretch after the last entry packs them at the top. Both must change together,
 * since layout indexes are taken straight from m_items. A click on an entry leaves the list as
 * itemClick.
 */
#include "app/menu_list.h"

#include "panels/scheme_colours.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kItemHeight = 44;
constexpr int kTextIndent = 14;
constexpr int kChevronRight = 16;
constexpr int kChevronHalfHeight = 5;

} // namespace

MenuListItem::MenuListItem(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setFixedHeight(kItemHeight);
    // Keeps clicks and Tab from focusing an entry; setFocus() from code still works, and
    // paintEvent() shows that focus.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MenuListItem::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + kTextIndent + kChevronRight * 2, kItemHeight};
}

void MenuListItem::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MenuListItem::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Pressed wins over focused and focused over hovered, so the background shows one state at a time.
void MenuListItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect();
    QColor background = palette().color(QPalette::Base);
    // A pale wash of the selection colour on a light list; on a dark one the selection
    // colour itself, under the selection's text colour.
    const QColor highlight = palette().color(QPalette::Highlight);
    const bool selected = isDown() || hasFocus();
    const bool dark = IsDarkPalette(palette());
    if (isDown())
        background = dark ? highlight.darker(115) : highlight.lighter(170);
    else if (hasFocus())
        background = dark ? highlight : highlight.lighter(185);
    else if (m_hovered)
        background = palette().color(QPalette::AlternateBase);
    painter.fillRect(area, background);

    painter.setPen(SchemeColours(palette()).ItemRule);
    painter.drawLine(area.left() + kTextIndent, area.bottom(), area.right(), area.bottom());

    painter.setPen(palette().color(selected && dark ? QPalette::HighlightedText : QPalette::Text));
    // The same margins as in sizeHint(): an entry 200 wide leaves 200 - 14 - 32 = 154 for the text
    // before it is elided.
    const QRect textArea = area.adjusted(kTextIndent, 0, -kChevronRight * 2, 0);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textArea.width()));

    const qreal cx = area.right() - kChevronRight;
    const qreal cy = area.center().y() + 0.5;
    QPainterPath chevron;
    chevron.moveTo(cx - kChevronHalfHeight / 2.0, cy - kChevronHalfHeight);
    chevron.lineTo(cx + kChevronHalfHeight / 2.0, cy);
    chevron.lineTo(cx - kChevronHalfHeight / 2.0, cy + kChevronHalfHeight);
    painter.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
}

MenuList::MenuList(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    auto *items = new QWidget;
    items->setAutoFillBackground(true);
    items->setBackgroundRole(QPalette::Base);
    m_box = new QVBoxLayout(items);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    m_box->addStretch(1);
    setWidget(items);
}

void MenuList::addItem(MenuListItem *item)
{
    m_items.append(item);
    // The item is counted already, so size() - 1 is its own index, just before the stretch; the
    // first entry goes in at 0.
    m_box->insertWidget(int(m_items.size()) - 1, item);
    connect(item, &QAbstractButton::clicked, this, [this, item] { Q_EMIT itemClick(item); });
}

void MenuList::setItemIndex(MenuListItem *item, int index)
{
    const qsizetype from = m_items.indexOf(item);
    if (from < 0)
        return;
    // Taken out first, so the index counts the remaining entries: in A, B, C, moving A to 2 gives
    // B, C, A, and a larger index is clamped to 2.
    m_items.removeAt(from);
    index = std::clamp(index, 0, int(m_items.size()));
    m_items.insert(index, item);
    m_box->removeWidget(item);
    m_box->insertWidget(index, item);
}

QStringList MenuList::visibleTexts() const
{
    QStringList texts;
    for (const MenuListItem *item : m_items) {
        // isHidden() tells the entry's own state, so entries count even while the list around them
        // is off screen.
        if (!item->isHidden())
            texts.append(item->text());
    }
    return texts;
}
