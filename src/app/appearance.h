#pragma once

#include "panels/scheme_colours.h"
#include "platform/settings_portal.h"
#include "service/data_services.h"

#include <QObject>
#include <QPalette>

struct TColourScheme
{
    bool Dark = false;
    bool HighContrast = false;
    bool operator==(const TColourScheme &) const = default;
};

// The user's choice first; with Auto the desktop's scheme, and with no preference there the
// platform palette's own lightness. High contrast is the desktop's, whatever the choice.
TColourScheme ChooseColourScheme(TAppearance choice, SettingsPortal::ColorScheme desktop, bool desktopHighContrast,
                                 bool platformDark);

// The program's palette for a scheme: text on its background at 4.5:1 at least, 7:1 in
// high contrast.
QPalette SchemePalette(const TColourScheme &scheme);

// The colours of the whole program, kept to the scheme while the desktop or the user's
// choice changes. Where the platform's palette already has the wanted lightness and no
// high contrast is asked, the platform's palette stays.
class TcvAppearance : public QObject
{
    Q_OBJECT

public:
    // Takes the palette the platform gave as its own; `portal` is asked in the background.
    explicit TcvAppearance(SettingsPortal *portal, QObject *parent = nullptr);
    ~TcvAppearance() override;

    // Applies the user's choice now, then follows the desktop as the portal answers.
    void Start();
    TColourScheme Scheme() const { return FScheme; }
    // False while the program's own palette is in place.
    bool PlatformPalette() const { return !FOwnPalette; }

private:
    void Apply();

    SettingsPortal *FPortal;
    QPalette FPlatformPalette;
    bool FPlatformDark = false;
    bool FOwnPalette = false;
    bool FStarted = false;
    TColourScheme FScheme;
};
