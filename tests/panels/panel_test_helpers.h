#pragma once
// Small helpers shared by the panel tests.

#include <QFont>
#include <QScrollArea>
#include <QWidget>

#include <memory>

// The container a dashboard hands to its panels.
inline std::unique_ptr<QWidget> MakePage(int w = 900, int h = 600)
{
    auto page = std::make_unique<QWidget>();
    page->resize(w, h);
    return page;
}

// A widget's font size in the panels' device-independent units.
inline double FontUnits(const QWidget *w)
{
    return w->font().pointSizeF() * w->logicalDpiY() / 72.0;
}

// A page in a scroll box, as the dashboard shows its panels.
struct ScrolledPage
{
    ScrolledPage(QSize view, QSize pageSize)
    {
        box.resize(view);
        page = new QWidget;
        page->resize(pageSize);
        box.setWidget(page);
    }
    QScrollArea box;
    QWidget *page;
};
