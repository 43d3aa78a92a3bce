<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Appearance</name>
    <message>
        <source>Colours of the window: as the desktop&apos;s, or always light or dark</source>
        <translation>Couleurs de la fenêtre : comme le bureau, ou toujours claires ou sombres</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Apparence</translation>
    </message>
    <message>
        <source>Appearance: Auto</source>
        <translation>Apparence : auto</translation>
    </message>
    <message>
        <source>Appearance: Light</source>
        <translation>Apparence : claire</translation>
    </message>
    <message>
        <source>Appearance: Dark</source>
        <translation>Apparence : sombre</translation>
    </message>
    <message>
        <source>Language of the window: the desktop&apos;s, or one chosen here</source>
        <translation>Langue de la fenêtre : celle du bureau ou une choisie ici</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Language: %1</source>
        <translation>Langue : %1</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Système</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmer</translation>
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
        <translation>Menu</translation>
    </message>
</context>
<context>
    <name>TformAbout</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Tallymere Cloud Dashboard is a companion product of Tallymere restaurant point of sale software. </source>
        <translation>Tallymere Cloud Dashboard accompagne le logiciel de caisse Tallymere pour restaurants. </translation>
    </message>
    <message>
        <source>For more information go to </source>
        <translation>Plus d&apos;informations sur </translation>
    </message>
    <message>
        <source>Version 1.0</source>
        <translation>Version 1.0</translation>
    </message>
    <message>
        <source>server name</source>
        <translation>nom du serveur</translation>
    </message>
    <message>
        <source>server version</source>
        <translation>version du serveur</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Asking the server...</source>
        <translation>Interrogation du serveur…</translation>
    </message>
</context>
<context>
    <name>TformAccount</name>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Déconnexion</translation>
    </message>
    <message>
        <source>Demo Mode</source>
        <translation>Mode démo</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Compte</translation>
    </message>
    <message>
        <source>Login Name:</source>
        <translation>Identifiant :</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Signing in...</source>
        <translation>Connexion…</translation>
    </message>
    <message>
        <source>User: </source>
        <translation>Utilisateur : </translation>
    </message>
    <message>
        <source>Exit Demo Mode</source>
        <translation>Quitter le mode démo</translation>
    </message>
    <message>
        <source>Enter Demo Mode</source>
        <translation>Passer en mode démo</translation>
    </message>
    <message>
        <source>Login Error: </source>
        <translation>Erreur de connexion : </translation>
    </message>
    <message>
        <source>Logout Error: </source>
        <translation>Erreur de déconnexion : </translation>
    </message>
</context>
<context>
    <name>TformMain</name>
    <message>
        <source>Signing in...</source>
        <translation>Connexion…</translation>
    </message>
    <message>
        <source>Dashboard</source>
        <translation>Tableau de bord</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Compte</translation>
    </message>
    <message>
        <source>Store List</source>
        <translation>Magasins</translation>
    </message>
    <message>
        <source>User List</source>
        <translation>Utilisateurs</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Settings (F10)</source>
        <translation>Réglages (F10)</translation>
    </message>
    <message>
        <source>Login Problem - </source>
        <translation>Problème de connexion : </translation>
    </message>
    <message>
        <source>Login Error: </source>
        <translation>Erreur de connexion : </translation>
    </message>
</context>
</TS>
