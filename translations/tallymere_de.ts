<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Appearance</name>
    <message>
        <source>Colours of the window: as the desktop&apos;s, or always light or dark</source>
        <translation>Farben des Fensters: wie der Desktop oder immer hell oder dunkel</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>Appearance: Auto</source>
        <translation>Darstellung: Auto</translation>
    </message>
    <message>
        <source>Appearance: Light</source>
        <translation>Darstellung: Hell</translation>
    </message>
    <message>
        <source>Appearance: Dark</source>
        <translation>Darstellung: Dunkel</translation>
    </message>
    <message>
        <source>Language of the window: the desktop&apos;s, or one chosen here</source>
        <translation>Sprache des Fensters: die des Desktops oder eine hier gewählte</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Language: %1</source>
        <translation>Sprache: %1</translation>
    </message>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>NavigationDrawer</name>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
</context>
<context>
    <name>TformAbout</name>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Tallymere Cloud Dashboard is a companion product of Tallymere restaurant point of sale software. </source>
        <translation>Tallymere Cloud Dashboard ergänzt die Kassensoftware Tallymere für Restaurants. </translation>
    </message>
    <message>
        <source>For more information go to </source>
        <translation>Weitere Informationen unter </translation>
    </message>
    <message>
        <source>Version 1.0</source>
        <translation>Version 1.0</translation>
    </message>
    <message>
        <source>server name</source>
        <translation>Servername</translation>
    </message>
    <message>
        <source>server version</source>
        <translation>Serverversion</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Asking the server...</source>
        <translation>Server wird gefragt …</translation>
    </message>
</context>
<context>
    <name>TformAccount</name>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Demo Mode</source>
        <translation>Demomodus</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Login Name:</source>
        <translation>Anmeldename:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Signing in...</source>
        <translation>Anmeldung …</translation>
    </message>
    <message>
        <source>User: </source>
        <translation>Benutzer: </translation>
    </message>
    <message>
        <source>Exit Demo Mode</source>
        <translation>Demomodus beenden</translation>
    </message>
    <message>
        <source>Enter Demo Mode</source>
        <translation>Demomodus starten</translation>
    </message>
    <message>
        <source>Login Error: </source>
        <translation>Anmeldefehler: </translation>
    </message>
    <message>
        <source>Logout Error: </source>
        <translation>Abmeldefehler: </translation>
    </message>
</context>
<context>
    <name>TformMain</name>
    <message>
        <source>Signing in...</source>
        <translation>Anmeldung …</translation>
    </message>
    <message>
        <source>Dashboard</source>
        <translation>Dashboard</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Store List</source>
        <translation>Filialen</translation>
    </message>
    <message>
        <source>User List</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Settings (F10)</source>
        <translation>Einstellungen (F10)</translation>
    </message>
    <message>
        <source>Login Problem - </source>
        <translation>Anmeldeproblem – </translation>
    </message>
    <message>
        <source>Login Error: </source>
        <translation>Anmeldefehler: </translation>
    </message>
</context>
</TS>
