#pragma once
// The colours the program paints itself (panels, bars, banners, notices, icons) in a light,
// a dark and a high-contrast form of each. Every painter asks for them with the palette it
// paints in, at paint time, so the window follows the desktop live and a file written from a
// dark window comes out light.

#include <QColor>
#include <QIcon>
#include <QPalette>

#include <functional>
#include <vector>

class QPainter;
class QWidget;

struct TcvSchemeColours
{
    // Panels.
    QColor Page;       // title bands, the notice's area, odd body rows, chart backgrounds
    QColor Text;       // titles, cells, black notice lines, chart texts
    QColor Rule;       // frames, separators, header borders and the totals rule
    QColor HeaderFill; // header rows
    QColor TintedFill; // even body rows
    QColor Alert;      // red notice lines
    QColor ChartGrid;  // the chart's grid lines; invalid: the chart component's own
    QColor ChartAxis;  // the chart's axis lines; invalid: the chart component's own

    // The window around them.
    QColor BarFill; // tool bars
    QColor BarRule;
    QColor BarHover;
    QColor MutedText; // secondary text on a bar
    QColor ItemRule;  // lines between list entries
    QColor BannerFill;
    QColor BannerRule;
    QColor BannerText;
    QColor CalloutFill; // pop-ups that point at their button
    QColor CalloutRule;
    QColor Icon; // drawn icons
    QColor IconAccent;
    QColor IconDisabled;
};

// Dark when the window is darker than its text.
bool IsDarkPalette(const QPalette &palette);
// The program's high-contrast palettes draw frames in the text's colour; nothing else does.
bool IsHighContrastPalette(const QPalette &palette);

const TcvSchemeColours &SchemeColours(const QPalette &palette);
const TcvSchemeColours &LightSchemeColours();
const TcvSchemeColours &DarkSchemeColours();
const TcvSchemeColours &HighContrastSchemeColours(bool boDark);

// A plain light palette: what files and paper are painted with, whatever the window shows.
QPalette ExportPalette();

// The colours for the window's chrome: those of the application's palette.
const TcvSchemeColours &AppSchemeColours();

// Gives `w` the style sheet that `sheet` makes of the application's colours, now and again
// whenever the application's palette changes.
void SetSchemeStyleSheet(QWidget *w, std::function<QString(const TcvSchemeColours &)> sheet);

// Calls `apply` with the colours of the palette `w` paints in, now and whenever that palette
// changes, for as long as `owner` lives.
void FollowSchemeColours(QWidget *w, QObject *owner, std::function<void(const TcvSchemeColours &)> apply);

// A tool bar's fill and its rule along the edge that faces the content, by the bar's object
// name, kept to the application's colours.
void SetBarStyle(QWidget *bar, Qt::Edge nRuleEdge = Qt::BottomEdge);

// An icon drawn on a 24-unit square for the exact pixel size asked for, in the application's
// colours of the moment: `paint` gets a painter scaled to that square.
QIcon SchemeIcon(std::function<void(QPainter &, QIcon::Mode, const TcvSchemeColours &)> paint);

// Paints widgets light while it lives (files, paper); afterwards each has the palette it
// had before, its own or its parent's.
class TcvLightPainting
{
public:
    explicit TcvLightPainting(const std::vector<QWidget *> &widgets);
    ~TcvLightPainting();
    TcvLightPainting(const TcvLightPainting &) = delete;
    TcvLightPainting &operator=(const TcvLightPainting &) = delete;

private:
    struct Kept
    {
        QWidget *widget;
        bool own;
        QPalette palette;
    };
    std::vector<Kept> FKept;
};
