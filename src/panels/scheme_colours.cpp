/*
 * Keeps four fixed colour tables and chooses one by looking at a palette: first light or dark,
 * then whether it is high-contrast. Three clients build on that choice. Style sheets are re-made
 * from the application's palette, followers are called with the colours of one widget's own
 * palette, and icons look the colours up each time they are painted. Putting a light palette on a
 * widget for export therefore reaches its followers as an ordinary palette change, while style
 * sheets and icons keep to the application's colours.
 */
#include "panels/scheme_colours.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The alpha byte is ignored, so the six-digit literals below give opaque colours.
QColor Rgb(QRgb rgb)
{
    return QColor::fromRgb(rgb);
}

// The light forms are the panels' own: white bands, silver rules, the blue-grey header
// and tint, black and red text.
const TcvSchemeColours kLight{
    .Page = Rgb(0xFFFFFF),
    .Text = Rgb(0x000000),
    .Rule = Rgb(0xC0C0C0),
    .HeaderFill = Rgb(0xD2E4E6),
    .TintedFill = Rgb(0xE4EDF1),
    .Alert = Rgb(0xFF0000),
    .ChartGrid = QColor(),
    .ChartAxis = QColor(),
    .BarFill = Rgb(0xF4F5F6),
    .BarRule = Rgb(0xC9CDD1),
    .BarHover = Rgb(0xE6E8EA),
    .MutedText = Rgb(0x5F6368),
    .ItemRule = Rgb(0xE3E5E8),
    .BannerFill = Rgb(0xFFF4CE),
    .BannerRule = Rgb(0xE0C060),
    .BannerText = Rgb(0x5C4400),
    .CalloutFill = Rgb(0xFAEBD7),
    .CalloutRule = Rgb(0xC9BCA8),
    .Icon = Rgb(0x3A444C),
    .IconAccent = Rgb(0x1F7AC4),
    .IconDisabled = Rgb(0xA8AEB3),
};

// The same hues, dark: the page of the dark palette's base, a teal header, a blue-grey tint.
const TcvSchemeColours kDark{
    .Page = Rgb(0x1F1F22),
    .Text = Rgb(0xE6E6E6),
    .Rule = Rgb(0x55585D),
    .HeaderFill = Rgb(0x2B4245),
    .TintedFill = Rgb(0x272D33),
    .Alert = Rgb(0xFF6B6B),
    .ChartGrid = Rgb(0x3A3C40),
    .ChartAxis = Rgb(0x6A6D72),
    .BarFill = Rgb(0x333337),
    .BarRule = Rgb(0x4A4A50),
    .BarHover = Rgb(0x404046),
    .MutedText = Rgb(0xA9ADB2),
    .ItemRule = Rgb(0x3A3A3F),
    .BannerFill = Rgb(0x3D3415),
    .BannerRule = Rgb(0x7A6520),
    .BannerText = Rgb(0xFFE08A),
    .CalloutFill = Rgb(0x3B352C),
    .CalloutRule = Rgb(0x6B604F),
    .Icon = Rgb(0xD0D4D8),
    .IconAccent = Rgb(0x5AA9F0),
    .IconDisabled = Rgb(0x6E7378),
};

// Rules and secondary texts in the text's colour; fills keep their hue for orientation.
const TcvSchemeColours kHighContrastLight{
    .Page = Rgb(0xFFFFFF),
    .Text = Rgb(0x000000),
    .Rule = Rgb(0x000000),
    .HeaderFill = Rgb(0xD2E4E6),
    .TintedFill = Rgb(0xE4EDF1),
    .Alert = Rgb(0xB00000),
    .ChartGrid = Rgb(0x8C8C8C),
    .ChartAxis = Rgb(0x000000),
    .BarFill = Rgb(0xFFFFFF),
    .BarRule = Rgb(0x000000),
    .BarHover = Rgb(0xE0E0E0),
    .MutedText = Rgb(0x000000),
    .ItemRule = Rgb(0x000000),
    .BannerFill = Rgb(0xFFF4CE),
    .BannerRule = Rgb(0x000000),
    .BannerText = Rgb(0x000000),
    .CalloutFill = Rgb(0xFFFFFF),
    .CalloutRule = Rgb(0x000000),
    .Icon = Rgb(0x000000),
    .IconAccent = Rgb(0x00007F),
    .IconDisabled = Rgb(0x595959),
};

// Texts, rules and axes are plain white on black; header, tint and banner fills keep a dark hue.
const TcvSchemeColours kHighContrastDark{
    .Page = Rgb(0x000000),
    .Text = Rgb(0xFFFFFF),
    .Rule = Rgb(0xFFFFFF),
    .HeaderFill = Rgb(0x0B3A40),
    .TintedFill = Rgb(0x161B20),
    .Alert = Rgb(0xFF8A8A),
    .ChartGrid = Rgb(0x707070),
    .ChartAxis = Rgb(0xFFFFFF),
    .BarFill = Rgb(0x000000),
    .BarRule = Rgb(0xFFFFFF),
    .BarHover = Rgb(0x333333),
    .MutedText = Rgb(0xFFFFFF),
    .ItemRule = Rgb(0xFFFFFF),
    .BannerFill = Rgb(0x3D3415),
    .BannerRule = Rgb(0xFFFFFF),
    .BannerText = Rgb(0xFFFFFF),
    .CalloutFill = Rgb(0x000000),
    .CalloutRule = Rgb(0xFFFFFF),
    .Icon = Rgb(0xFFFFFF),
    .IconAccent = Rgb(0xFFD700),
    .IconDisabled = Rgb(0xA0A0A0),
};

// Tells of every change of the application's palette. A widget whose style sheet sets its
// colours keeps its own palette, so it hears of no change itself: the application does.
class AppPaletteWatch final : public QObject
{
    Q_OBJECT

public:
    static AppPaletteWatch &Instance()
    {
        // Owned by the application, so a later application gets one of its own.
        static QPointer<AppPaletteWatch> watch;
        // The pointer clears itself when the application deletes its child, so this test also
        // holds after an application has been replaced. An application object must exist by now,
        // since the filter is installed on it.
        if (!watch) {
            watch = new AppPaletteWatch;
            watch->setParent(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(watch);
        }
        return *watch;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application sees the events of other objects too; without the test on
        // `watched` one palette change could emit the signal several times.
        if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
            Q_EMIT changed();
        return false;
    }

Q_SIGNALS:
    void changed();
};

// Re-makes a widget's style sheet from the application's colours when they change.
class SchemeStyleSheet final : public QObject
{
public:
    // The widget is the parent, so the keeper dies with it. The object name is what
    // SetSchemeStyleSheet searches for.
    SchemeStyleSheet(QWidget *w, std::function<QString(const TcvSchemeColours &)> sheet)
        : QObject(w), FSheet(std::move(sheet))
    {
        setObjectName(kName);
        Apply(w);
        w->installEventFilter(this);
        // With `this` as context the connection ends when the keeper is destroyed, so the lambda
        // cannot run with a widget that is gone.
        connect(&AppPaletteWatch::Instance(), &AppPaletteWatch::changed, this, [this, w] { Apply(w); });
    }

    static inline const QString kName = u"SchemeStyleSheet"_s;

    void Replace(std::function<QString(const TcvSchemeColours &)> sheet)
    {
        FSheet = std::move(sheet);
        // The parent is the widget given to the constructor; the cast relies on the keeper never
        // being moved to another parent.
        Apply(static_cast<QWidget *>(parent()));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Setting a sheet can itself send a palette change, which comes back here; Apply then
        // makes the same text, sets nothing, and the round ends.
        if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
            Apply(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void Apply(QWidget *w) const
    {
        // A sheet with colours changes the widget's palette too: only a new sheet is set.
        const QString sheet = FSheet(AppSchemeColours());
        if (w->styleSheet() != sheet)
            w->setStyleSheet(sheet);
    }

    std::function<QString(const TcvSchemeColours &)> FSheet;
};

// Reports the colours of the widget's own palette, not the application's, once on construction and
// again after each palette change. It belongs to `owner`, whose end stops the calls; if the widget
// goes first, no more events arrive.
class SchemeColoursFollower final : public QObject
{
public:
    SchemeColoursFollower(QWidget *w, QObject *owner, std::function<void(const TcvSchemeColours &)> apply)
        : QObject(owner), FApply(std::move(apply))
    {
        FApply(SchemeColours(w->palette()));
        w->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            FApply(SchemeColours(static_cast<QWidget *>(watched)->palette()));
        return false;
    }

private:
    std::function<void(const TcvSchemeColours &)> FApply;
};

// Draws through a stored function instead of keeping pixmaps, so a repaint after a palette change
// already uses the new colours.
class SchemeIconEngine final : public QIconEngine
{
public:
    explicit SchemeIconEngine(std::function<void(QPainter &, QIcon::Mode, const TcvSchemeColours &)> paint)
        : FPaint(std::move(paint))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // The drawing stays square and is centred in the longer direction. A 40 by 24 rectangle at
        // the origin gives side 24, an offset of 8 to the right and scale 1. As `side` is a qreal,
        // an odd remainder gives a half-pixel offset instead of being cut off.
        const qreal side = std::min(rect.width(), rect.height());
        // The painter is the caller's: its transform and render hints must come back unchanged.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        painter->scale(side / 24.0, side / 24.0);
        FPaint(*painter, mode, AppSchemeColours());
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new pixmap has undefined content, so it is cleared before the icon is drawn over it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // QIcon clones its engine when a shared icon detaches. The copy carries its own copy of the
    // function, so what the function captures must stay valid as long as any of them can paint.
    QIconEngine *clone() const override { return new SchemeIconEngine(FPaint); }

private:
    std::function<void(QPainter &, QIcon::Mode, const TcvSchemeColours &)> FPaint;
};

} // namespace

QIcon SchemeIcon(std::function<void(QPainter &, QIcon::Mode, const TcvSchemeColours &)> paint)
{
    // The icon takes ownership of the engine.
    return QIcon(new SchemeIconEngine(std::move(paint)));
}

bool IsDarkPalette(const QPalette &palette)
{
    // Only the active group is asked, so the answer does not change when the window loses focus.
    // White with black text compares 255 < 0 and is light; equal lightness counts as light too.
    return palette.color(QPalette::Active, QPalette::Window).lightness()
           < palette.color(QPalette::Active, QPalette::WindowText).lightness();
}

bool IsHighContrastPalette(const QPalette &palette)
{
    // This is an exact comparison of colours. The export palette, with a grey Mid and black text,
    // does not pass it.
    return palette.color(QPalette::Active, QPalette::Mid) == palette.color(QPalette::Active, QPalette::WindowText);
}

// The result refers to one of the constant tables, so it stays valid, but a reference kept across
// a palette change still shows the old form. Callers ask again instead.
const TcvSchemeColours &SchemeColours(const QPalette &palette)
{
    const bool dark = IsDarkPalette(palette);
    if (IsHighContrastPalette(palette))
        return HighContrastSchemeColours(dark);
    return dark ? kDark : kLight;
}

const TcvSchemeColours &LightSchemeColours()
{
    return kLight;
}

const TcvSchemeColours &DarkSchemeColours()
{
    return kDark;
}

const TcvSchemeColours &HighContrastSchemeColours(bool boDark)
{
    return boDark ? kHighContrastDark : kHighContrastLight;
}

const TcvSchemeColours &AppSchemeColours()
{
    return SchemeColours(QGuiApplication::palette());
}

QPalette ExportPalette()
{
    QPalette palette;
    const std::pair<QPalette::ColorRole, QRgb> roles[] = {
        {QPalette::Window, 0xFFFFFF},     {QPalette::WindowText, 0x000000}, {QPalette::Base, 0xFFFFFF},
        {QPalette::AlternateBase, 0xF5F5F5}, {QPalette::Text, 0x000000},   {QPalette::Button, 0xEFEFEF},
        {QPalette::ButtonText, 0x000000}, {QPalette::Light, 0xFFFFFF},     {QPalette::Midlight, 0xF5F5F5},
        {QPalette::Mid, 0xB8B8B8},        {QPalette::Dark, 0x9F9F9F},      {QPalette::Shadow, 0x767676},
        {QPalette::BrightText, 0xFFFFFF}, {QPalette::PlaceholderText, 0x6B6B6B}};
    // Without a colour group, setColor sets active, inactive and disabled alike, so a disabled
    // widget gets the same colours. White Window, black WindowText and grey Mid together make
    // SchemeColours choose the light table.
    for (const auto &[role, rgb] : roles)
        palette.setColor(role, QColor::fromRgb(rgb));
    return palette;
}

void SetSchemeStyleSheet(QWidget *w, std::function<QString(const TcvSchemeColours &)> sheet)
{
    // A widget whose sheet changes with its state gets it anew: one keeper per widget.
    const auto keepers = w->findChildren<QObject *>(SchemeStyleSheet::kName, Qt::FindDirectChildrenOnly);
    for (QObject *keeper : keepers) {
        // The keeper class has no Q_OBJECT, so qobject_cast is not available; the dynamic cast
        // also passes over an unrelated child of the same name.
        if (auto *own = dynamic_cast<SchemeStyleSheet *>(keeper)) {
            own->Replace(std::move(sheet));
            return;
        }
    }
    new SchemeStyleSheet(w, std::move(sheet));
}

void FollowSchemeColours(QWidget *w, QObject *owner, std::function<void(const TcvSchemeColours &)> apply)
{
    new SchemeColoursFollower(w, owner, std::move(apply));
}

void SetBarStyle(QWidget *bar, Qt::Edge nRuleEdge)
{
    // The name is copied now, so it has to be set before this call; after a later rename the
    // selector would no longer match the bar.
    const QString name = bar->objectName();
    // Any edge but the top gives a bottom rule. A bar named "tools" in light colours gets "#tools
    // { background: #f4f5f6; border-bottom: 1px solid #c9cdd1; }".
    const QString edge = nRuleEdge == Qt::TopEdge ? u"top"_s : u"bottom"_s;
    SetSchemeStyleSheet(bar, [name, edge](const TcvSchemeColours &c) {
        return u"#%1 { background: %2; border-%3: 1px solid %4; }"_s.arg(name, c.BarFill.name(), edge, c.BarRule.name());
    });
}

TcvLightPainting::TcvLightPainting(const std::vector<QWidget *> &widgets)
{
    const QPalette light = ExportPalette();
    for (QWidget *w : widgets) {
        if (!w)
            continue;
        // The attribute tells a palette of the widget's own from an inherited one. It is read
        // before setPalette, which sets it.
        FKept.push_back({w, w->testAttribute(Qt::WA_SetPalette), w->palette()});
        w->setPalette(light);
    }
}

TcvLightPainting::~TcvLightPainting()
{
    // An empty palette lets the widget inherit again; putting back the kept colours there would
    // cut it off from later changes of its parent. The widgets are held by plain pointers and must
    // outlive this object.
    for (const Kept &kept : FKept)
        kept.widget->setPalette(kept.own ? kept.palette : QPalette());
}

#include "scheme_colours.moc"
