/*
 * Keeps the application's colours in step with the user's setting and the desktop's. Start
 * connects both sources to one slot, Apply, which reads their current values, has
 * ChooseColourScheme reduce them to two flags and compares the result with the state kept from the
 * last run. When the program needs colours of its own, SchemePalette fills a palette from one of
 * four tables, and Apply installs it over a proxy style that redraws check box frames on dark
 * palettes. Otherwise the platform's palette, captured by the constructor, goes back in place.
 */
#include "app/appearance.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Role = QPalette::ColorRole;

struct TRoleColour
{
    Role role;
    // Written as 0xrrggbb with no alpha: QColor's constructor from a QRgb ignores that byte and
    // makes the colour opaque.
    QRgb rgb;
};

// Active and inactive alike; the disabled texts are given apart.
struct TSchemeColours
{
    // Each table must fill all twenty entries. A missing one would be zeroed, which reads as role
    // WindowText in black, and SchemePalette would write that over the real text colour.
    TRoleColour roles[20];
    // Goes to the four text roles that SchemePalette overrides in the disabled group.
    QRgb disabledText;
};

// Mid serves twice in each table: as the role itself and as the highlight of a disabled selection,
// so a change to it shows in both places.
const TSchemeColours kLight{{{Role::Window, 0xefefef},
                             {Role::WindowText, 0x1a1a1a},
                             {Role::Base, 0xffffff},
                             {Role::AlternateBase, 0xf5f5f5},
                             {Role::Text, 0x1a1a1a},
                             {Role::Button, 0xe8e8e8},
                             {Role::ButtonText, 0x1a1a1a},
                             {Role::BrightText, 0xffffff},
                             {Role::Highlight, 0x2f65ca},
                             {Role::HighlightedText, 0xffffff},
                             {Role::ToolTipBase, 0xffffdc},
                             {Role::ToolTipText, 0x1a1a1a},
                             {Role::PlaceholderText, 0x6b6b6b},
                             {Role::Link, 0x0b57d0},
                             {Role::LinkVisited, 0x7b1fa2},
                             {Role::Light, 0xffffff},
                             {Role::Midlight, 0xf5f5f5},
                             {Role::Mid, 0xb8b8b8},
                             {Role::Dark, 0x9f9f9f},
                             {Role::Shadow, 0x767676}},
                            0x8c8c8c};

// Mid lies close to Window here, 0x2f2f33 against 0x2b2b2e, which keeps a disabled selection
// faint.
const TSchemeColours kDark{{{Role::Window, 0x2b2b2e},
                            {Role::WindowText, 0xe6e6e6},
                            {Role::Base, 0x1f1f22},
                            {Role::AlternateBase, 0x28282c},
                            {Role::Text, 0xe6e6e6},
                            {Role::Button, 0x3a3a3e},
                            {Role::ButtonText, 0xe6e6e6},
                            {Role::BrightText, 0xffffff},
                            {Role::Highlight, 0x2f62a8},
                            {Role::HighlightedText, 0xffffff},
                            {Role::ToolTipBase, 0x3a3a3e},
                            {Role::ToolTipText, 0xe6e6e6},
                            {Role::PlaceholderText, 0xa0a0a0},
                            {Role::Link, 0x7cb4ff},
                            {Role::LinkVisited, 0xc9a0ff},
                            {Role::Light, 0x4a4a4f},
                            {Role::Midlight, 0x3f3f44},
                            {Role::Mid, 0x2f2f33},
                            {Role::Dark, 0x151517},
                            {Role::Shadow, 0x000000}},
                           0x8a8a8a};

// Frames and bevels in the text's colour, so that every edge stands out too.
const TSchemeColours kHighContrastLight{{{Role::Window, 0xffffff},
                                        {Role::WindowText, 0x000000},
                                        {Role::Base, 0xffffff},
                                        {Role::AlternateBase, 0xf0f0f0},
                                        {Role::Text, 0x000000},
                                        {Role::Button, 0xffffff},
                                        {Role::ButtonText, 0x000000},
                                        {Role::BrightText, 0xffffff},
                                        {Role::Highlight, 0x00007f},
                                        {Role::HighlightedText, 0xffffff},
                                        {Role::ToolTipBase, 0xffffff},
                                        {Role::ToolTipText, 0x000000},
                                        {Role::PlaceholderText, 0x4d4d4d},
                                        {Role::Link, 0x0000cc},
                                        {Role::LinkVisited, 0x551a8b},
                                        {Role::Light, 0xffffff},
                                        {Role::Midlight, 0xe0e0e0},
                                        {Role::Mid, 0x000000},
                                        {Role::Dark, 0x000000},
                                        {Role::Shadow, 0x000000}},
                                       0x595959};

// Selected text is black on a bright highlight, the reverse of the other three tables, where it is
// white on a darker one.
const TSchemeColours kHighContrastDark{{{Role::Window, 0x000000},
                                       {Role::WindowText, 0xffffff},
                                       {Role::Base, 0x000000},
                                       {Role::AlternateBase, 0x1a1a1a},
                                       {Role::Text, 0xffffff},
                                       {Role::Button, 0x000000},
                                       {Role::ButtonText, 0xffffff},
                                       {Role::BrightText, 0x000000},
                                       {Role::Highlight, 0xffd700},
                                       {Role::HighlightedText, 0x000000},
                                       {Role::ToolTipBase, 0x000000},
                                       {Role::ToolTipText, 0xffffff},
                                       {Role::PlaceholderText, 0xc8c8c8},
                                       {Role::Link, 0x8ab4ff},
                                       {Role::LinkVisited, 0xe0b0ff},
                                       {Role::Light, 0xffffff},
                                       {Role::Midlight, 0xbfbfbf},
                                       {Role::Mid, 0xffffff},
                                       {Role::Dark, 0xffffff},
                                       {Role::Shadow, 0xffffff}},
                                      0xa0a0a0};

// Styles that draw with the system's own theme and pass over an application's palette.
bool StyleIgnoresPalette(const QStyle *style)
{
    // Lower case, so that the comparison does not depend on how a style spells its name.
    const QString name = style->name().toLower();
    return name == u"windowsvista"_s || name == u"windows11"_s || name == u"macos"_s;
}

// A check box's frame is drawn a shade darker than the window, which vanishes on a dark
// list or edit: on a dark palette it is drawn again, halfway between text and base, so an
// empty box stands out too. Item views' check boxes come here through the proxy as well.
class SchemeStyle final : public QProxyStyle
{
public:
    // QProxyStyle takes ownership of the base style, so the base must not belong to anything else.
    explicit SchemeStyle(QStyle *base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        // The base style paints first, check mark included; the new frame then goes over the old
        // one.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        // The palette comes from the option, not from the application, so a widget with colours of
        // its own is judged by those.
        if (element != PE_IndicatorCheckBox || !IsDarkPalette(option->palette))
            return;
        const QColor text = option->palette.color(QPalette::Text);
        const QColor base = option->palette.color(QPalette::Base);
        painter->save();
        // Without antialiasing the one-pixel frame falls on whole pixels instead of blurring over
        // two.
        painter->setRenderHint(QPainter::Antialiasing, false);
        // A filled rectangle would cover the check mark the base style has just drawn.
        painter->setBrush(Qt::NoBrush);
        // With the dark table, text 0xe6e6e6 and base 0x1f1f22 give (230 + 31) / 2 = 130 for red
        // and green and (230 + 34) / 2 = 132 for blue.
        painter->setPen(QColor((text.red() + base.red()) / 2, (text.green() + base.green()) / 2,
                               (text.blue() + base.blue()) / 2));
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so a 16 x
        // 16 box is drawn as 15 x 15 to stay inside its area.
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

} // namespace

TColourScheme ChooseColourScheme(TAppearance choice, SettingsPortal::ColorScheme desktop, bool desktopHighContrast,
                                 bool platformDark)
{
    // The branches below overwrite Dark alone, so high contrast passes through each of them. The
    // choice Light on a dark desktop with high contrast gives {false, true}, the high-contrast
    // light table. When no branch applies, the platform's lightness stands.
    TColourScheme scheme{platformDark, desktopHighContrast};
    if (choice == TAppearance::Light)
        scheme.Dark = false;
    else if (choice == TAppearance::Dark)
        scheme.Dark = true;
    else if (desktop != SettingsPortal::ColorScheme::NoPreference)
        scheme.Dark = desktop == SettingsPortal::ColorScheme::Dark;
    return scheme;
}

QPalette SchemePalette(const TColourScheme &scheme)
{
    const TSchemeColours &colours = scheme.HighContrast ? (scheme.Dark ? kHighContrastDark : kHighContrastLight)
                                                        : (scheme.Dark ? kDark : kLight);
    QPalette palette;
    // Without a colour group, setColor writes the active, inactive and disabled groups together.
    // The disabled colours must therefore be set after this loop, or it would overwrite them.
    for (const TRoleColour &entry : colours.roles)
        palette.setColor(entry.role, QColor(entry.rgb));
    for (const Role role : {Role::WindowText, Role::Text, Role::ButtonText, Role::PlaceholderText})
        palette.setColor(QPalette::Disabled, role, QColor(colours.disabledText));
    // A disabled selection does not call for attention.
    palette.setColor(QPalette::Disabled, Role::Highlight, palette.color(Role::Mid));
    return palette;
}

// The palette is read here, so the object has to be created after the application and before
// anything replaces its palette. FPlatformDark is computed from FPlatformPalette and relies on
// being declared after it in the class.
TcvAppearance::TcvAppearance(SettingsPortal *portal, QObject *parent)
    : QObject(parent)
    , FPortal(portal)
    , FPlatformPalette(QGuiApplication::palette())
    , FPlatformDark(IsDarkPalette(FPlatformPalette))
{
    // The portal now belongs to this object and is deleted with it; a null portal is not accepted.
    FPortal->setParent(this);
    // Matches what is on screen before the first Apply, so a first result equal to the platform's
    // own look changes nothing.
    FScheme = {FPlatformDark, false};
}

TcvAppearance::~TcvAppearance() = default;

void TcvAppearance::Start()
{
    // A second call returns here; otherwise each signal would be connected twice.
    if (std::exchange(FStarted, true))
        return;
    // Both connections are made before the portal starts, so that even an immediate answer reaches
    // Apply.
    connect(&TdcDataServices::DataService(), &TdcDataServices::appearanceChanged, this, &TcvAppearance::Apply);
    connect(FPortal, &SettingsPortal::changed, this, &TcvAppearance::Apply);
    // The first page does not wait for the portal: it shows in the user's choice or the
    // platform's palette, and turns when the desktop's answer comes.
    Apply();
    FPortal->start();
}

void TcvAppearance::Apply()
{
    // All inputs are read afresh on each call, so it does not matter which signal led here or in
    // what order they came.
    const TColourScheme scheme = ChooseColourScheme(TdcDataServices::DataService().Appearance(),
                                                    FPortal->colorScheme(), FPortal->highContrast(), FPlatformDark);
    // On a light platform, Dark gives {true, false} and needs the program's palette; going back to
    // Light gives {false, false} and does not. High contrast needs it at either lightness.
    const bool own = scheme.HighContrast || scheme.Dark != FPlatformDark;
    // Setting a palette sends change events through the whole application, so an unchanged result
    // stops here.
    if (scheme == FScheme && own == FOwnPalette)
        return;
    // Stored before the palette is set: widgets are told of the change during that call, and one
    // that asks Scheme() or PlatformPalette() then gets the new answer.
    FScheme = scheme;
    FOwnPalette = own;
    if (!own) {
        // Only the palette goes back; the style is left as it is.
        QApplication::setPalette(FPlatformPalette);
        return;
    }
    QStyle *style = QApplication::style();
    // The proxy is installed once and found again on later changes, so proxies do not pile up.
    // SchemeStyle has no Q_OBJECT of its own, hence dynamic_cast rather than qobject_cast.
    if (!dynamic_cast<SchemeStyle *>(style)) {
        // A fresh style is created by name instead of wrapping the running one, because setStyle
        // deletes the style it replaces and the proxy would be left with a dead base.
        const QString name = StyleIgnoresPalette(style) ? u"Fusion"_s : style->name();
        // The factory returns null for a name it does not know; the current style then stays and
        // only the colours change.
        if (QStyle *base = QStyleFactory::create(name))
            QApplication::setStyle(new SchemeStyle(base));
    }
    // Comes after setStyle, since a change of style can reset the application's palette.
    QApplication::setPalette(SchemePalette(scheme));
}
