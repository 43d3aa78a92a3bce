<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>Admin</name>
    <message>
        <source>Loading...</source>
        <translation>Cargando…</translation>
    </message>
    <message>
        <source>%1 may hold at most %2 characters.</source>
        <translation>%1 admite como máximo %2 caracteres.</translation>
    </message>
    <message>
        <source>The server&apos;s reply is not a record.</source>
        <translation>La respuesta del servidor no es un registro.</translation>
    </message>
    <message>
        <source>The server&apos;s reply is empty.</source>
        <translation>La respuesta del servidor está vacía.</translation>
    </message>
    <message>
        <source>The server&apos;s reply is not JSON: </source>
        <translation>La respuesta del servidor no es JSON: </translation>
    </message>
    <message>
        <source>The server&apos;s reply does not fit the record: </source>
        <translation>La respuesta del servidor no encaja con el registro: </translation>
    </message>
    <message>
        <source>Entry form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>The record was not found on the server.</source>
        <translation>El registro no se encontró en el servidor.</translation>
    </message>
    <message>
        <source>Saving...</source>
        <translation>Guardando…</translation>
    </message>
    <message>
        <source>Deleting...</source>
        <translation>Eliminando…</translation>
    </message>
    <message>
        <source>Server: <byte value="xd"/></source>
        <translation>Servidor: <byte value="xd"/></translation>
    </message>
    <message>
        <source>This record was changed by another user while you were editing it.  Your changes will not be saved.</source>
        <translation>Otro usuario modificó este registro mientras lo editaba.  Sus cambios no se guardarán.</translation>
    </message>
    <message>
        <source>The record could not be saved.<byte value="xd"/></source>
        <translation>No se pudo guardar el registro.<byte value="xd"/></translation>
    </message>
    <message>
        <source>The record could not be saved.<byte value="xd"/>The server&apos;s reply does not give the new record&apos;s id.</source>
        <translation>No se pudo guardar el registro.<byte value="xd"/>La respuesta del servidor no indica el id del nuevo registro.</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>Cambiar contraseña</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be blank</source>
        <translation>«%1» no puede estar vacío</translation>
    </message>
    <message>
        <source>No data found</source>
        <translation>No hay datos</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>The list cannot be shown.<byte value="xd"/></source>
        <translation>No se puede mostrar la lista.<byte value="xd"/></translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Delete Store</source>
        <translation>Eliminar tienda</translation>
    </message>
    <message>
        <source>Stores</source>
        <translation>Tiendas</translation>
    </message>
    <message>
        <source>Store List</source>
        <translation>Tiendas</translation>
    </message>
    <message>
        <source>Store Entry</source>
        <translation>Tienda</translation>
    </message>
    <message>
        <source>This store record cannot be edited.</source>
        <translation>Esta tienda no se puede editar.</translation>
    </message>
    <message>
        <source>Store record cannot be deleted.</source>
        <translation>La tienda no se puede eliminar.</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Código</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Short Name</source>
        <translation>Nombre corto</translation>
    </message>
    <message>
        <source>Street 1</source>
        <translation>Calle 1</translation>
    </message>
    <message>
        <source>Street 2</source>
        <translation>Calle 2</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ciudad</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Postal Code</source>
        <translation>C. postal</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Teléfono</translation>
    </message>
    <message>
        <source>Contact Name</source>
        <translation>Contacto</translation>
    </message>
    <message>
        <source>Upload Password</source>
        <translation>Clave de envío</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Delete User</source>
        <translation>Eliminar usuario</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Lista</translation>
    </message>
    <message>
        <source>Panel Edit</source>
        <translation>Editar panel</translation>
    </message>
    <message>
        <source>User record cannot be edited.</source>
        <translation>El usuario no se puede editar.</translation>
    </message>
    <message>
        <source>User record cannot be deleted.</source>
        <translation>El usuario no se puede eliminar.</translation>
    </message>
    <message>
        <source>User Entry</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Login Name</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Correo</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>User&apos;s Dashboard Panels</source>
        <translation>Paneles del usuario</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Bajar</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid email address</source>
        <translation>«%1» no es una dirección de correo válida</translation>
    </message>
    <message>
        <source>Dashboard panel</source>
        <translation>Panel del tablero</translation>
    </message>
    <message>
        <source>Select Panel Type</source>
        <translation>Elija el tipo de panel</translation>
    </message>
    <message>
        <source>Panel Type</source>
        <translation>Tipo de panel</translation>
    </message>
    <message>
        <source>Select Stores to Include</source>
        <translation>Elija las tiendas</translation>
    </message>
    <message>
        <source>Stores to Include</source>
        <translation>Tiendas incluidas</translation>
    </message>
    <message>
        <source>Delete Panel</source>
        <translation>Eliminar panel</translation>
    </message>
    <message>
        <source>Not offered by the editor; kept as the panel list has it.</source>
        <translation>El editor no lo ofrece; se mantiene como figura en la lista.</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>Usuarios</translation>
    </message>
</context>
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
    <name>Builders</name>
    <message>
        <source>Time</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>Dollars</source>
        <translation>Dólares</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Tienda</translation>
    </message>
    <message>
        <source>Net Sales</source>
        <translation>Ventas netas</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>Sales</source>
        <translation>Ventas</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Categorías</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; has no field &quot;%2&quot;.</source>
        <translation>El informe «%1» no tiene el campo «%2».</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; holds a value of &quot;%2&quot; that is not an amount this panel can show: &quot;%3&quot;.</source>
        <translation>El informe «%1» tiene en «%2» un importe que este panel no puede mostrar: «%3».</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; holds a value of &quot;%2&quot; that is not a number: &quot;%3&quot;.</source>
        <translation>El informe «%1» tiene en «%2» un valor que no es un número: «%3».</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; holds a value of &quot;%2&quot; that is not an hour: &quot;%3&quot;.</source>
        <translation>El informe «%1» tiene en «%2» un valor que no es una hora: «%3».</translation>
    </message>
    <message>
        <source>Orders #</source>
        <translation>Pedidos</translation>
    </message>
    <message>
        <source>Avg Ticket</source>
        <translation>Ticket medio</translation>
    </message>
    <message>
        <source>Voids #</source>
        <translation>Anulaciones</translation>
    </message>
    <message>
        <source>Discounts</source>
        <translation>Descuentos</translation>
    </message>
    <message>
        <source>Discount %</source>
        <translation>Desc. %</translation>
    </message>
    <message>
        <source>Net Sales Last Week</source>
        <translation>Ventas netas sem. ant.</translation>
    </message>
    <message>
        <source>Net Sales Last Month</source>
        <translation>Ventas netas mes ant.</translation>
    </message>
    <message>
        <source>Net Sales Last %1</source>
        <translation>Ventas netas último %1</translation>
    </message>
    <message>
        <source>Net Sales  LY Variance</source>
        <translation>Ventas netas var. año ant.</translation>
    </message>
    <message>
        <source>Order Count Last Week</source>
        <translation>Pedidos sem. ant.</translation>
    </message>
    <message>
        <source>Order Count Last Month</source>
        <translation>Pedidos mes ant.</translation>
    </message>
    <message>
        <source>Order Count Last %1</source>
        <translation>Pedidos último %1</translation>
    </message>
    <message>
        <source>Order Count LY Variance</source>
        <translation>Pedidos var. año ant.</translation>
    </message>
    <message>
        <source>Avg Ticket Last Week</source>
        <translation>Ticket medio sem. ant.</translation>
    </message>
    <message>
        <source>Avg Ticket Last Month</source>
        <translation>Ticket medio mes ant.</translation>
    </message>
    <message>
        <source>Avg Ticket Last %1</source>
        <translation>Ticket medio último %1</translation>
    </message>
    <message>
        <source>Avg Ticket LY Variance</source>
        <translation>Ticket medio var. año ant.</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Ayer</translation>
    </message>
    <message>
        <source>Last Week</source>
        <translation>Semana anterior</translation>
    </message>
    <message>
        <source>Last Month</source>
        <translation>Mes anterior</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
</context>
<context>
    <name>DemoData</name>
    <message>
        <source>Cannot create the demo data folder</source>
        <translation>No se puede crear la carpeta de datos de demostración</translation>
    </message>
    <message>
        <source>permission denied or not a folder</source>
        <translation>permiso denegado o no es una carpeta</translation>
    </message>
    <message>
        <source>Cannot read the built-in demo file</source>
        <translation>No se puede leer el archivo de demostración integrado</translation>
    </message>
    <message>
        <source>Cannot write the demo data file</source>
        <translation>No se puede escribir el archivo de demostración</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>Business day</source>
        <translation>Día de negocio</translation>
    </message>
    <message>
        <source>As of</source>
        <translation>A las</translation>
    </message>
    <message>
        <source>no free temporary file name</source>
        <translation>no hay ningún nombre de archivo temporal libre</translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot;: %2</source>
        <translation>No se puede guardar «%1»: %2</translation>
    </message>
    <message>
        <source>a symbolic link stands at that name; name a file that is not a link</source>
        <translation>con ese nombre hay un enlace simbólico; indique un archivo que no sea un enlace</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>es una carpeta</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Archivos CSV (*.csv)</translation>
    </message>
    <message>
        <source>Excel workbooks (*.xlsx)</source>
        <translation>Libros de Excel (*.xlsx)</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>Imágenes PNG (*.png)</translation>
    </message>
    <message>
        <source>PDF documents (*.pdf)</source>
        <translation>Documentos PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Save as Excel</source>
        <translation>Guardar como Excel</translation>
    </message>
    <message>
        <source>Save as CSV</source>
        <translation>Guardar como CSV</translation>
    </message>
    <message>
        <source>Cannot save a picture: </source>
        <translation>No se puede guardar la imagen: </translation>
    </message>
    <message>
        <source>Save as PNG</source>
        <translation>Guardar como PNG</translation>
    </message>
    <message>
        <source>Save as PNG…</source>
        <translation>Guardar como PNG…</translation>
    </message>
    <message>
        <source>Save as PNG at 2×…</source>
        <translation>Guardar como PNG a 2×…</translation>
    </message>
    <message>
        <source>The page has been built anew since the menu opened. Open the panel&apos;s menu again.</source>
        <translation>La página se ha vuelto a construir desde que se abrió el menú. Abra de nuevo el menú del panel.</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Save as CSV…</source>
        <translation>Guardar como CSV…</translation>
    </message>
    <message>
        <source>Save as Excel…</source>
        <translation>Guardar como Excel…</translation>
    </message>
    <message>
        <source>Export PDF…</source>
        <translation>Exportar PDF…</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Exportar PDF</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Imprimir…</translation>
    </message>
    <message>
        <source>nothing could be drawn</source>
        <translation>no se pudo dibujar nada</translation>
    </message>
    <message>
        <source>Cannot print the page: </source>
        <translation>No se puede imprimir la página: </translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>memoria insuficiente</translation>
    </message>
    <message>
        <source>the panel &quot;%1&quot; has more rows or columns than a worksheet holds</source>
        <translation>el panel «%1» tiene más filas o columnas de las que cabe en una hoja</translation>
    </message>
    <message>
        <source>cell %1 of the sheet &quot;%2&quot;: %3</source>
        <translation>celda %1 de la hoja «%2»: %3</translation>
    </message>
    <message>
        <source>Business day %1</source>
        <translation>Día de negocio %1</translation>
    </message>
    <message>
        <source>As of %1</source>
        <translation>A las %1</translation>
    </message>
    <message>
        <source>cannot switch to the C locale</source>
        <translation>no se puede cambiar a la configuración regional C</translation>
    </message>
    <message>
        <source>cannot add the sheet &quot;%1&quot;</source>
        <translation>no se puede añadir la hoja «%1»</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Etiqueta</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source> (continued)</source>
        <translation> (continuación)</translation>
    </message>
    <message>
        <source>Business day: </source>
        <translation>Día de negocio: </translation>
    </message>
    <message>
        <source>As of </source>
        <translation>A las </translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Página %1 de %2</translation>
    </message>
    <message>
        <source>cannot paint the pages</source>
        <translation>no se pueden dibujar las páginas</translation>
    </message>
    <message>
        <source>cannot start page %1</source>
        <translation>no se puede empezar la página %1</translation>
    </message>
    <message>
        <source>there is nothing to draw</source>
        <translation>no hay nada que dibujar</translation>
    </message>
    <message>
        <source>the picture would be %1 by %2 pixels, too large to make; choose a smaller size or save a PDF instead</source>
        <translation>la imagen tendría %1 × %2 píxeles, demasiado grande; elija un tamaño menor o guarde un PDF</translation>
    </message>
    <message>
        <source>not enough memory for the picture</source>
        <translation>no hay memoria suficiente para la imagen</translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot;: the picture could not be encoded</source>
        <translation>No se puede guardar «%1»: la imagen no se pudo codificar</translation>
    </message>
</context>
<context>
    <name>ExportPage</name>
    <message>
        <source>compared with %1</source>
        <translation>comparado con %1</translation>
    </message>
</context>
<context>
    <name>LateStores</name>
    <message numerus="yes">
        <source>%n minutes.</source>
        <translation>
            <numerusform>%n minuto.</numerusform>
            <numerusform>%n minutos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hours.</source>
        <translation>
            <numerusform>%n hora.</numerusform>
            <numerusform>%n horas.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n days.</source>
        <translation>
            <numerusform>%n día.</numerusform>
            <numerusform>%n días.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 has not sent information for %2</source>
        <translation>%1 no ha enviado datos desde hace %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 has not sent information for %n minutes.</source>
        <translation>
            <numerusform>%1 no ha enviado datos desde hace %n minuto.</numerusform>
            <numerusform>%1 no ha enviado datos desde hace %n minutos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 has not sent information for %n hours.</source>
        <translation>
            <numerusform>%1 no ha enviado datos desde hace %n hora.</numerusform>
            <numerusform>%1 no ha enviado datos desde hace %n horas.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 has not sent information for %n days.</source>
        <translation>
            <numerusform>%1 no ha enviado datos desde hace %n día.</numerusform>
            <numerusform>%1 no ha enviado datos desde hace %n días.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more stores have not sent information</source>
        <translation>
            <numerusform>y %n tienda más no ha enviado datos</numerusform>
            <numerusform>y %n tiendas más no han enviado datos</numerusform>
        </translation>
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
    <name>TcvChartFigures</name>
    <message numerus="yes">
        <source>Other stores (%n)</source>
        <translation>
            <numerusform>Otras tiendas (%n)</numerusform>
            <numerusform>Otras tiendas (%n)</numerusform>
        </translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Importe</translation>
    </message>
    <message>
        <source>%1 total: %2</source>
        <translation>%1 total: %2</translation>
    </message>
    <message>
        <source>Stores</source>
        <translation>Tiendas</translation>
    </message>
    <message numerus="yes">
        <source>The average of these %n stores at each point, not their sum.</source>
        <translation>
            <numerusform>La media de esta %n tienda en cada punto, no su suma.</numerusform>
            <numerusform>La media de estas %n tiendas en cada punto, no su suma.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TcvGridFigures</name>
    <message>
        <source>Totals</source>
        <translation>Totales</translation>
    </message>
</context>
<context>
    <name>TcvReportBase</name>
    <message>
        <source>Show %1 only</source>
        <translation>Mostrar solo %1</translation>
    </message>
</context>
<context>
    <name>TcvReportGraph</name>
    <message>
        <source>Other</source>
        <translation>Otros</translation>
    </message>
    <message>
        <source> (below zero, not drawn)</source>
        <translation> (bajo cero, no se dibuja)</translation>
    </message>
    <message>
        <source>Show as table</source>
        <translation>Mostrar como tabla</translation>
    </message>
</context>
<context>
    <name>TcvReportMessage</name>
    <message>
        <source>Shows every store that has not sent information</source>
        <translation>Muestra todas las tiendas que no han enviado datos</translation>
    </message>
    <message>
        <source>Shows this store only</source>
        <translation>Muestra solo esta tienda</translation>
    </message>
    <message>
        <source>Show this store only</source>
        <translation>Mostrar solo esta tienda</translation>
    </message>
    <message>
        <source>Double-click or press Enter to show a store only</source>
        <translation>Doble clic o Intro muestra solo esa tienda</translation>
    </message>
</context>
<context>
    <name>TdcComparison</name>
    <message>
        <source>Change</source>
        <translation>Cambio</translation>
    </message>
    <message>
        <source>%1 change against %2</source>
        <translation>%1 cambio frente a %2</translation>
    </message>
    <message>
        <source>Last year</source>
        <translation>Año anterior</translation>
    </message>
    <message>
        <source>Last week</source>
        <translation>Semana anterior</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 hasta %2</translation>
    </message>
    <message>
        <source>No figures for %1</source>
        <translation>Sin cifras para %1</translation>
    </message>
    <message>
        <source>Nothing to compare: %1</source>
        <translation>Nada que comparar: %1</translation>
    </message>
    <message>
        <source>no figures for %1</source>
        <translation>sin cifras para %1</translation>
    </message>
    <message>
        <source>nothing on %1</source>
        <translation>nada el %1</translation>
    </message>
    <message>
        <source>none on the day shown</source>
        <translation>ninguna el día mostrado</translation>
    </message>
    <message>
        <source>the change is too large to show</source>
        <translation>el cambio es demasiado grande para mostrarlo</translation>
    </message>
    <message>
        <source>No change on %1</source>
        <translation>Sin cambio frente al %1</translation>
    </message>
    <message>
        <source>Up %1 on %2</source>
        <translation>%1 más que el %2</translation>
    </message>
    <message>
        <source>Down %1 on %2</source>
        <translation>%1 menos que el %2</translation>
    </message>
    <message>
        <source>Change against %1</source>
        <translation>Cambio frente a %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1, last year</source>
        <translation>%1, año anterior</translation>
    </message>
    <message>
        <source>%1, last week</source>
        <translation>%1, semana anterior</translation>
    </message>
    <message>
        <source>%1  (today so far, against %2 with its last day whole)</source>
        <translation>%1  (hoy hasta ahora, frente a %2 con su último día completo)</translation>
    </message>
    <message>
        <source>%1  (against %2)</source>
        <translation>%1  (frente a %2)</translation>
    </message>
    <message>
        <source>%1th</source>
        <comment>day of the month</comment>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1st</source>
        <comment>day of the month</comment>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1nd</source>
        <comment>day of the month</comment>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1rd</source>
        <comment>day of the month</comment>
        <translation>%1</translation>
    </message>
    <message>
        <source>Last month to the %1</source>
        <translation>Mes anterior hasta el día %1</translation>
    </message>
    <message>
        <source>%1 1, %2</source>
        <comment>a month&apos;s first day</comment>
        <translation>1 %1 %2</translation>
    </message>
    <message>
        <source>%1 1–%2, %3</source>
        <comment>the first days of a month</comment>
        <translation>1–%2 %1 %3</translation>
    </message>
    <message>
        <source>%1st</source>
        <comment>the first day of the month</comment>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>TdcDashboardFreshness</name>
    <message>
        <source>  (older data, as of %1)</source>
        <translation>  (datos antiguos, de las %1)</translation>
    </message>
    <message>
        <source>This panel could not be refreshed; its data arrived </source>
        <translation>Este panel no se pudo actualizar; sus datos llegaron el </translation>
    </message>
    <message>
        <source>As of %1</source>
        <translation>A las %1</translation>
    </message>
    <message>
        <source>Data as of </source>
        <translation>Datos del </translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Sin conexión</translation>
    </message>
    <message>
        <source>The server answered with an error (%1)</source>
        <translation>El servidor respondió con un error (%1)</translation>
    </message>
    <message>
        <source>The refresh failed</source>
        <translation>La actualización ha fallado</translation>
    </message>
    <message>
        <source> – showing data as of %1</source>
        <translation> – datos de las %1</translation>
    </message>
    <message>
        <source> – no data of this day is kept on this device</source>
        <translation> – no hay datos de este día en este dispositivo</translation>
    </message>
    <message>
        <source>The server refused the session: sign in again or try again later</source>
        <translation>El servidor rechazó la sesión: inicie sesión de nuevo o inténtelo más tarde</translation>
    </message>
</context>
<context>
    <name>TdcDashboardRefresh</name>
    <message>
        <source>An unexpected error occurred.</source>
        <translation>Se ha producido un error inesperado.</translation>
    </message>
    <message>
        <source>The server answered the %1 with an error: %2</source>
        <translation>El servidor respondió a la petición de la %1 con un error: %2</translation>
    </message>
    <message>
        <source>panel list</source>
        <translation>lista de paneles</translation>
    </message>
    <message>
        <source>store list</source>
        <translation>lista de tiendas</translation>
    </message>
</context>
<context>
    <name>TdcDataServices</name>
    <message>
        <source>The login name or password are not valid</source>
        <translation>El usuario o la contraseña no son válidos</translation>
    </message>
    <message>
        <source>Access denied.</source>
        <translation>Acceso denegado.</translation>
    </message>
    <message>
        <source>The server is unavailable (HTTP %1).</source>
        <translation>El servidor no está disponible (HTTP %1).</translation>
    </message>
    <message>
        <source>Connection was refused.</source>
        <translation>Se rechazó la conexión.</translation>
    </message>
    <message>
        <source>The program uses its default settings and leaves the file as it is; changes are not saved until it can be read.</source>
        <translation>El programa usa su configuración predeterminada y deja el archivo como está; los cambios no se guardan hasta que pueda leerse.</translation>
    </message>
    <message>
        <source>The remembered password of %1 cannot be read, because %2. Please sign in again.</source>
        <translation>No se puede leer la contraseña guardada de %1 porque %2. Inicie sesión de nuevo.</translation>
    </message>
    <message>
        <source>Your password cannot be remembered, because %1. You may be asked to sign in again at the next start.</source>
        <translation>No se puede recordar su contraseña porque %1. Es posible que deba iniciar sesión de nuevo la próxima vez.</translation>
    </message>
</context>
<context>
    <name>TdcPageCache</name>
    <message>
        <source>A page without a business day cannot be kept.</source>
        <translation>No se puede guardar una página sin día de negocio.</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be created.</source>
        <translation>No se puede crear la carpeta «%1».</translation>
    </message>
    <message>
        <source>The page cannot be kept in &quot;%1&quot;: %2</source>
        <translation>No se puede guardar la página en «%1»: %2</translation>
    </message>
</context>
<context>
    <name>TdcReportData</name>
    <message>
        <source>The report could not be written: %1</source>
        <translation>No se pudo escribir el informe: %1</translation>
    </message>
    <message>
        <source>The report could not be read: %1</source>
        <translation>No se pudo leer el informe: %1</translation>
    </message>
    <message>
        <source>Cannot write the report file &quot;%1&quot;: %2</source>
        <translation>No se puede escribir el archivo de informe «%1»: %2</translation>
    </message>
    <message>
        <source>Cannot read the report file &quot;%1&quot;: %2</source>
        <translation>No se puede leer el archivo de informe «%1»: %2</translation>
    </message>
</context>
<context>
    <name>TdcWholePage</name>
    <message>
        <source>the server gave no panel list</source>
        <translation>el servidor no envió la lista de paneles</translation>
    </message>
    <message>
        <source>the server gave no store list</source>
        <translation>el servidor no envió la lista de tiendas</translation>
    </message>
    <message>
        <source>the server gave no report for &quot;%1&quot;</source>
        <translation>el servidor no envió el informe de «%1»</translation>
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
    <name>TformDashboard</name>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Business day: </source>
        <translation>Día de negocio: </translation>
    </message>
    <message>
        <source>Business day (Alt+Left, Alt+Right: the day before, the day after)</source>
        <translation>Día de negocio (Alt+Izquierda, Alt+Derecha: día anterior, día siguiente)</translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>Tamaño del texto</translation>
    </message>
    <message>
        <source>Text size (Ctrl+Plus, Ctrl+Minus, Ctrl+0)</source>
        <translation>Tamaño del texto (Ctrl+Más, Ctrl+Menos, Ctrl+0)</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Refresh (F5)</source>
        <translation>Actualizar (F5)</translation>
    </message>
    <message>
        <source>Smaller text</source>
        <translation>Texto más pequeño</translation>
    </message>
    <message>
        <source>Larger text</source>
        <translation>Texto más grande</translation>
    </message>
    <message>
        <source>Dashboard</source>
        <translation>Panel</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Cargando…</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source> vs </source>
        <translation> vs. </translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Comparar</translation>
    </message>
    <message>
        <source>Compare with</source>
        <translation>Comparar con</translation>
    </message>
    <message>
        <source>Compare every panel with the same day last week or last year</source>
        <translation>Comparar cada panel con el mismo día de la semana o del año anterior</translation>
    </message>
    <message>
        <source>No comparison</source>
        <translation>Sin comparación</translation>
    </message>
    <message>
        <source>Same day last week</source>
        <translation>Mismo día sem. anterior</translation>
    </message>
    <message>
        <source>Same day last year</source>
        <translation>Mismo día año anterior</translation>
    </message>
    <message>
        <source>Stores not sending data</source>
        <translation>Tiendas sin enviar datos</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>Refresh the page by itself</source>
        <translation>Actualizar la página automáticamente</translation>
    </message>
    <message>
        <source>Refresh: off</source>
        <translation>Actualizar: no</translation>
    </message>
    <message>
        <source>Refresh: every %1 min</source>
        <translation>Actualizar: cada %1 min</translation>
    </message>
    <message>
        <source>Notify late stores</source>
        <translation>Avisar retrasos</translation>
    </message>
    <message>
        <source>Tell on the desktop when a store stops sending data</source>
        <translation>Avisar en el escritorio cuando una tienda deja de enviar datos</translation>
    </message>
    <message>
        <source>Business day ends at</source>
        <translation>El día acaba a las</translation>
    </message>
    <message>
        <source>The night&apos;s sales until this hour belong to the day before</source>
        <translation>Las ventas de la noche hasta esta hora cuentan para el día anterior</translation>
    </message>
    <message>
        <source>Show every store, or one store alone (type its name to find it)</source>
        <translation>Mostrar todas las tiendas o una sola (escriba su nombre para buscarla)</translation>
    </message>
    <message>
        <source>Back to every store (Esc)</source>
        <translation>Volver a todas las tiendas (Esc)</translation>
    </message>
    <message>
        <source>All stores</source>
        <translation>Todas las tiendas</translation>
    </message>
    <message>
        <source>Stores</source>
        <translation>Tiendas</translation>
    </message>
    <message>
        <source>Dashboard: %1</source>
        <translation>Panel: %1</translation>
    </message>
    <message>
        <source>There is no store with the code &quot;%1&quot;: the page shows all stores.</source>
        <translation>No hay ninguna tienda con el código «%1»: la página muestra todas las tiendas.</translation>
    </message>
    <message>
        <source>%1 is no longer in the store list: the page shows all stores.</source>
        <translation>%1 ya no está en la lista de tiendas: la página muestra todas las tiendas.</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Tienda</translation>
    </message>
    <message>
        <source>vs last week</source>
        <translation>vs. semana pasada</translation>
    </message>
    <message>
        <source>vs last year</source>
        <translation>vs. año pasado</translation>
    </message>
    <message>
        <source>Day before</source>
        <translation>Día anterior</translation>
    </message>
    <message>
        <source>The business day before (Alt+Left)</source>
        <translation>El día comercial anterior (Alt+Izquierda)</translation>
    </message>
    <message>
        <source>Day after</source>
        <translation>Día siguiente</translation>
    </message>
    <message>
        <source>The business day after (Alt+Right)</source>
        <translation>El día comercial siguiente (Alt+Derecha)</translation>
    </message>
    <message>
        <source>Past day</source>
        <translation>Día pasado</translation>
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
