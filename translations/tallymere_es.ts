<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>Appearance</name>
    <message>
        <source>Colours of the window: as the desktop&apos;s, or always light or dark</source>
        <translation>Colores de la ventana: como el escritorio, o siempre claros u oscuros</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Apariencia</translation>
    </message>
    <message>
        <source>Appearance: Auto</source>
        <translation>Apariencia: auto</translation>
    </message>
    <message>
        <source>Appearance: Light</source>
        <translation>Apariencia: clara</translation>
    </message>
    <message>
        <source>Appearance: Dark</source>
        <translation>Apariencia: oscura</translation>
    </message>
    <message>
        <source>Language of the window: the desktop&apos;s, or one chosen here</source>
        <translation>Idioma de la ventana: el del escritorio o uno elegido aquí</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Language: %1</source>
        <translation>Idioma: %1</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Información</translation>
    </message>
</context>
<context>
    <name>NavigationDrawer</name>
    <message>
        <source>Menu</source>
        <translation>Menú</translation>
    </message>
</context>
<context>
    <name>TformAbout</name>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Tallymere Cloud Dashboard is a companion product of Tallymere restaurant point of sale software. </source>
        <translation>Tallymere Cloud Dashboard acompaña al software de punto de venta Tallymere para restaurantes. </translation>
    </message>
    <message>
        <source>For more information go to </source>
        <translation>Más información en </translation>
    </message>
    <message>
        <source>Version 1.0</source>
        <translation>Versión 1.0</translation>
    </message>
    <message>
        <source>server name</source>
        <translation>nombre del servidor</translation>
    </message>
    <message>
        <source>server version</source>
        <translation>versión del servidor</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versión %1</translation>
    </message>
    <message>
        <source>Asking the server...</source>
        <translation>Consultando al servidor…</translation>
    </message>
</context>
<context>
    <name>TformAccount</name>
    <message>
        <source>Login</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Cerrar sesión</translation>
    </message>
    <message>
        <source>Demo Mode</source>
        <translation>Modo demo</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Cuenta</translation>
    </message>
    <message>
        <source>Login Name:</source>
        <translation>Usuario:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Contraseña:</translation>
    </message>
    <message>
        <source>Signing in...</source>
        <translation>Iniciando sesión…</translation>
    </message>
    <message>
        <source>User: </source>
        <translation>Usuario: </translation>
    </message>
    <message>
        <source>Exit Demo Mode</source>
        <translation>Salir del modo demo</translation>
    </message>
    <message>
        <source>Enter Demo Mode</source>
        <translation>Entrar en modo demo</translation>
    </message>
    <message>
        <source>Login Error: </source>
        <translation>Error de inicio de sesión: </translation>
    </message>
    <message>
        <source>Logout Error: </source>
        <translation>Error al cerrar sesión: </translation>
    </message>
</context>
<context>
    <name>TformMain</name>
    <message>
        <source>Signing in...</source>
        <translation>Iniciando sesión…</translation>
    </message>
    <message>
        <source>Dashboard</source>
        <translation>Panel</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Cuenta</translation>
    </message>
    <message>
        <source>Store List</source>
        <translation>Tiendas</translation>
    </message>
    <message>
        <source>User List</source>
        <translation>Usuarios</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Settings (F10)</source>
        <translation>Ajustes (F10)</translation>
    </message>
    <message>
        <source>Login Problem - </source>
        <translation>Problema de inicio de sesión: </translation>
    </message>
    <message>
        <source>Login Error: </source>
        <translation>Error de inicio de sesión: </translation>
    </message>
</context>
</TS>
