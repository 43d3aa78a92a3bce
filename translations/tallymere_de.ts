<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Admin</name>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <source>%1 may hold at most %2 characters.</source>
        <translation>%1 darf höchstens %2 Zeichen enthalten.</translation>
    </message>
    <message>
        <source>The server&apos;s reply is not a record.</source>
        <translation>Die Antwort des Servers ist kein Datensatz.</translation>
    </message>
    <message>
        <source>The server&apos;s reply is empty.</source>
        <translation>Die Antwort des Servers ist leer.</translation>
    </message>
    <message>
        <source>The server&apos;s reply is not JSON: </source>
        <translation>Die Antwort des Servers ist kein JSON: </translation>
    </message>
    <message>
        <source>The server&apos;s reply does not fit the record: </source>
        <translation>Die Antwort des Servers passt nicht zum Datensatz: </translation>
    </message>
    <message>
        <source>Entry form</source>
        <translation>Eingabeformular</translation>
    </message>
    <message>
        <source>The record was not found on the server.</source>
        <translation>Der Datensatz wurde auf dem Server nicht gefunden.</translation>
    </message>
    <message>
        <source>Saving...</source>
        <translation>Wird gespeichert …</translation>
    </message>
    <message>
        <source>Deleting...</source>
        <translation>Wird gelöscht …</translation>
    </message>
    <message>
        <source>Server: <byte value="xd"/></source>
        <translation>Server: <byte value="xd"/></translation>
    </message>
    <message>
        <source>This record was changed by another user while you were editing it.  Your changes will not be saved.</source>
        <translation>Dieser Datensatz wurde während Ihrer Bearbeitung von jemand anderem geändert.  Ihre Änderungen werden nicht gespeichert.</translation>
    </message>
    <message>
        <source>The record could not be saved.<byte value="xd"/></source>
        <translation>Der Datensatz konnte nicht gespeichert werden.<byte value="xd"/></translation>
    </message>
    <message>
        <source>The record could not be saved.<byte value="xd"/>The server&apos;s reply does not give the new record&apos;s id.</source>
        <translation>Der Datensatz konnte nicht gespeichert werden.<byte value="xd"/>Die Antwort des Servers nennt keine ID für den neuen Datensatz.</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>Passwort ändern</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be blank</source>
        <translation>„%1“ darf nicht leer sein</translation>
    </message>
    <message>
        <source>No data found</source>
        <translation>Keine Daten gefunden</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>The list cannot be shown.<byte value="xd"/></source>
        <translation>Die Liste kann nicht angezeigt werden.<byte value="xd"/></translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Delete Store</source>
        <translation>Filiale löschen</translation>
    </message>
    <message>
        <source>Stores</source>
        <translation>Filialen</translation>
    </message>
    <message>
        <source>Store List</source>
        <translation>Filialen</translation>
    </message>
    <message>
        <source>Store Entry</source>
        <translation>Filiale</translation>
    </message>
    <message>
        <source>This store record cannot be edited.</source>
        <translation>Diese Filiale kann nicht bearbeitet werden.</translation>
    </message>
    <message>
        <source>Store record cannot be deleted.</source>
        <translation>Die Filiale kann nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Nummer</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Short Name</source>
        <translation>Kurzname</translation>
    </message>
    <message>
        <source>Street 1</source>
        <translation>Straße 1</translation>
    </message>
    <message>
        <source>Street 2</source>
        <translation>Straße 2</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Bundesland</translation>
    </message>
    <message>
        <source>Postal Code</source>
        <translation>PLZ</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>Contact Name</source>
        <translation>Kontakt</translation>
    </message>
    <message>
        <source>Upload Password</source>
        <translation>Upload-Passwort</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Delete User</source>
        <translation>Benutzer löschen</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Panel Edit</source>
        <translation>Feld bearbeiten</translation>
    </message>
    <message>
        <source>User record cannot be edited.</source>
        <translation>Der Benutzer kann nicht bearbeitet werden.</translation>
    </message>
    <message>
        <source>User record cannot be deleted.</source>
        <translation>Der Benutzer kann nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>User Entry</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>Login Name</source>
        <translation>Anmeldename</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>User&apos;s Dashboard Panels</source>
        <translation>Felder im Dashboard</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid email address</source>
        <translation>„%1“ ist keine gültige E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Dashboard panel</source>
        <translation>Dashboard-Feld</translation>
    </message>
    <message>
        <source>Select Panel Type</source>
        <translation>Feldtyp wählen</translation>
    </message>
    <message>
        <source>Panel Type</source>
        <translation>Feldtyp</translation>
    </message>
    <message>
        <source>Select Stores to Include</source>
        <translation>Filialen auswählen</translation>
    </message>
    <message>
        <source>Stores to Include</source>
        <translation>Enthaltene Filialen</translation>
    </message>
    <message>
        <source>Delete Panel</source>
        <translation>Feld löschen</translation>
    </message>
    <message>
        <source>Not offered by the editor; kept as the panel list has it.</source>
        <translation>Vom Editor nicht angeboten; bleibt, wie es in der Feldliste steht.</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>Benutzer</translation>
    </message>
</context>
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
    <name>Builders</name>
    <message>
        <source>Time</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>Dollars</source>
        <translation>Dollar</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Filiale</translation>
    </message>
    <message>
        <source>Net Sales</source>
        <translation>Nettoumsatz</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
    <message>
        <source>Sales</source>
        <translation>Umsatz</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Kategorien</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; has no field &quot;%2&quot;.</source>
        <translation>Der Bericht „%1“ hat kein Feld „%2“.</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; holds a value of &quot;%2&quot; that is not an amount this panel can show: &quot;%3&quot;.</source>
        <translation>Der Bericht „%1“ enthält in „%2“ einen Betrag, den dieses Feld nicht zeigen kann: „%3“.</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; holds a value of &quot;%2&quot; that is not a number: &quot;%3&quot;.</source>
        <translation>Der Bericht „%1“ enthält in „%2“ einen Wert, der keine Zahl ist: „%3“.</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; holds a value of &quot;%2&quot; that is not an hour: &quot;%3&quot;.</source>
        <translation>Der Bericht „%1“ enthält in „%2“ einen Wert, der keine Stunde ist: „%3“.</translation>
    </message>
    <message>
        <source>Orders #</source>
        <translation>Bestellungen</translation>
    </message>
    <message>
        <source>Avg Ticket</source>
        <translation>Ø Bon</translation>
    </message>
    <message>
        <source>Voids #</source>
        <translation>Stornos</translation>
    </message>
    <message>
        <source>Discounts</source>
        <translation>Rabatte</translation>
    </message>
    <message>
        <source>Discount %</source>
        <translation>Rabatt %</translation>
    </message>
    <message>
        <source>Net Sales Last Week</source>
        <translation>Nettoumsatz Vorwoche</translation>
    </message>
    <message>
        <source>Net Sales Last Month</source>
        <translation>Nettoumsatz Vormonat</translation>
    </message>
    <message>
        <source>Net Sales Last %1</source>
        <translation>Nettoumsatz letzte %1</translation>
    </message>
    <message>
        <source>Net Sales  LY Variance</source>
        <translation>Nettoumsatz Abw. VJ</translation>
    </message>
    <message>
        <source>Order Count Last Week</source>
        <translation>Bestellungen Vorwoche</translation>
    </message>
    <message>
        <source>Order Count Last Month</source>
        <translation>Bestellungen Vormonat</translation>
    </message>
    <message>
        <source>Order Count Last %1</source>
        <translation>Bestellungen letzte %1</translation>
    </message>
    <message>
        <source>Order Count LY Variance</source>
        <translation>Bestellungen Abw. VJ</translation>
    </message>
    <message>
        <source>Avg Ticket Last Week</source>
        <translation>Ø Bon Vorwoche</translation>
    </message>
    <message>
        <source>Avg Ticket Last Month</source>
        <translation>Ø Bon Vormonat</translation>
    </message>
    <message>
        <source>Avg Ticket Last %1</source>
        <translation>Ø Bon letzte %1</translation>
    </message>
    <message>
        <source>Avg Ticket LY Variance</source>
        <translation>Ø Bon Abw. VJ</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Gestern</translation>
    </message>
    <message>
        <source>Last Week</source>
        <translation>Vorwoche</translation>
    </message>
    <message>
        <source>Last Month</source>
        <translation>Vormonat</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Summe</translation>
    </message>
</context>
<context>
    <name>DemoData</name>
    <message>
        <source>Cannot create the demo data folder</source>
        <translation>Der Ordner für die Demodaten kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>permission denied or not a folder</source>
        <translation>keine Berechtigung oder kein Ordner</translation>
    </message>
    <message>
        <source>Cannot read the built-in demo file</source>
        <translation>Die eingebaute Demodatei kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Cannot write the demo data file</source>
        <translation>Die Demodatei kann nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>Business day</source>
        <translation>Geschäftstag</translation>
    </message>
    <message>
        <source>As of</source>
        <translation>Stand</translation>
    </message>
    <message>
        <source>no free temporary file name</source>
        <translation>kein freier temporärer Dateiname</translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>a symbolic link stands at that name; name a file that is not a link</source>
        <translation>unter diesem Namen steht ein symbolischer Link; bitte eine Datei nennen, die kein Link ist</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>es ist ein Ordner</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>Excel workbooks (*.xlsx)</source>
        <translation>Excel-Arbeitsmappen (*.xlsx)</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <source>PDF documents (*.pdf)</source>
        <translation>PDF-Dokumente (*.pdf)</translation>
    </message>
    <message>
        <source>Save as Excel</source>
        <translation>Als Excel speichern</translation>
    </message>
    <message>
        <source>Save as CSV</source>
        <translation>Als CSV speichern</translation>
    </message>
    <message>
        <source>Cannot save a picture: </source>
        <translation>Bild kann nicht gespeichert werden: </translation>
    </message>
    <message>
        <source>Save as PNG</source>
        <translation>Als PNG speichern</translation>
    </message>
    <message>
        <source>Save as PNG…</source>
        <translation>Als PNG speichern …</translation>
    </message>
    <message>
        <source>Save as PNG at 2×…</source>
        <translation>Als PNG in 2× speichern …</translation>
    </message>
    <message>
        <source>The page has been built anew since the menu opened. Open the panel&apos;s menu again.</source>
        <translation>Die Seite wurde neu aufgebaut, seit das Menü geöffnet wurde. Bitte das Menü des Felds erneut öffnen.</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Save as CSV…</source>
        <translation>Als CSV speichern …</translation>
    </message>
    <message>
        <source>Save as Excel…</source>
        <translation>Als Excel speichern …</translation>
    </message>
    <message>
        <source>Export PDF…</source>
        <translation>PDF exportieren …</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>PDF exportieren</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Drucken …</translation>
    </message>
    <message>
        <source>nothing could be drawn</source>
        <translation>nichts konnte gezeichnet werden</translation>
    </message>
    <message>
        <source>Cannot print the page: </source>
        <translation>Die Seite kann nicht gedruckt werden: </translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>zu wenig Speicher</translation>
    </message>
    <message>
        <source>the panel &quot;%1&quot; has more rows or columns than a worksheet holds</source>
        <translation>das Feld „%1“ hat mehr Zeilen oder Spalten, als ein Arbeitsblatt fasst</translation>
    </message>
    <message>
        <source>cell %1 of the sheet &quot;%2&quot;: %3</source>
        <translation>Zelle %1 des Blatts „%2“: %3</translation>
    </message>
    <message>
        <source>Business day %1</source>
        <translation>Geschäftstag %1</translation>
    </message>
    <message>
        <source>As of %1</source>
        <translation>Stand %1</translation>
    </message>
    <message>
        <source>cannot switch to the C locale</source>
        <translation>kann nicht auf das C-Gebietsschema wechseln</translation>
    </message>
    <message>
        <source>cannot add the sheet &quot;%1&quot;</source>
        <translation>das Blatt „%1“ kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Bezeichnung</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
    <message>
        <source> (continued)</source>
        <translation> (Fortsetzung)</translation>
    </message>
    <message>
        <source>Business day: </source>
        <translation>Geschäftstag: </translation>
    </message>
    <message>
        <source>As of </source>
        <translation>Stand </translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
    <message>
        <source>cannot paint the pages</source>
        <translation>die Seiten können nicht gezeichnet werden</translation>
    </message>
    <message>
        <source>cannot start page %1</source>
        <translation>Seite %1 kann nicht begonnen werden</translation>
    </message>
    <message>
        <source>there is nothing to draw</source>
        <translation>es gibt nichts zu zeichnen</translation>
    </message>
    <message>
        <source>the picture would be %1 by %2 pixels, too large to make; choose a smaller size or save a PDF instead</source>
        <translation>das Bild wäre %1 × %2 Pixel groß und damit zu groß; bitte eine kleinere Größe wählen oder ein PDF speichern</translation>
    </message>
    <message>
        <source>not enough memory for the picture</source>
        <translation>zu wenig Speicher für das Bild</translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot;: the picture could not be encoded</source>
        <translation>„%1“ kann nicht gespeichert werden: das Bild ließ sich nicht kodieren</translation>
    </message>
</context>
<context>
    <name>ExportPage</name>
    <message>
        <source>compared with %1</source>
        <translation>verglichen mit %1</translation>
    </message>
</context>
<context>
    <name>LateStores</name>
    <message numerus="yes">
        <source>%n minutes.</source>
        <translation>
            <numerusform>%n Minute.</numerusform>
            <numerusform>%n Minuten.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hours.</source>
        <translation>
            <numerusform>%n Stunde.</numerusform>
            <numerusform>%n Stunden.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n days.</source>
        <translation>
            <numerusform>%n Tag.</numerusform>
            <numerusform>%n Tagen.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 has not sent information for %2</source>
        <translation>%1 hat seit %2 keine Daten gesendet</translation>
    </message>
    <message numerus="yes">
        <source>%1 has not sent information for %n minutes.</source>
        <translation>
            <numerusform>%1 hat seit %n Minute keine Daten gesendet.</numerusform>
            <numerusform>%1 hat seit %n Minuten keine Daten gesendet.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 has not sent information for %n hours.</source>
        <translation>
            <numerusform>%1 hat seit %n Stunde keine Daten gesendet.</numerusform>
            <numerusform>%1 hat seit %n Stunden keine Daten gesendet.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 has not sent information for %n days.</source>
        <translation>
            <numerusform>%1 hat seit %n Tag keine Daten gesendet.</numerusform>
            <numerusform>%1 hat seit %n Tagen keine Daten gesendet.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more stores have not sent information</source>
        <translation>
            <numerusform>und %n weitere Filiale hat keine Daten gesendet</numerusform>
            <numerusform>und %n weitere Filialen haben keine Daten gesendet</numerusform>
        </translation>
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
    <name>TcvChartFigures</name>
    <message numerus="yes">
        <source>Other stores (%n)</source>
        <translation>
            <numerusform>Andere Filialen (%n)</numerusform>
            <numerusform>Andere Filialen (%n)</numerusform>
        </translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Betrag</translation>
    </message>
    <message>
        <source>%1 total: %2</source>
        <translation>%1 gesamt: %2</translation>
    </message>
    <message>
        <source>Stores</source>
        <translation>Filialen</translation>
    </message>
    <message numerus="yes">
        <source>The average of these %n stores at each point, not their sum.</source>
        <translation>
            <numerusform>Der Durchschnitt dieser %n Filiale an jedem Punkt, nicht ihre Summe.</numerusform>
            <numerusform>Der Durchschnitt dieser %n Filialen an jedem Punkt, nicht ihre Summe.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TcvGridFigures</name>
    <message>
        <source>Totals</source>
        <translation>Summen</translation>
    </message>
</context>
<context>
    <name>TcvReportBase</name>
    <message>
        <source>Show %1 only</source>
        <translation>Nur %1 zeigen</translation>
    </message>
</context>
<context>
    <name>TcvReportGraph</name>
    <message>
        <source>Other</source>
        <translation>Andere</translation>
    </message>
    <message>
        <source> (below zero, not drawn)</source>
        <translation> (unter null, nicht gezeichnet)</translation>
    </message>
    <message>
        <source>Show as table</source>
        <translation>Als Tabelle zeigen</translation>
    </message>
</context>
<context>
    <name>TcvReportMessage</name>
    <message>
        <source>Shows every store that has not sent information</source>
        <translation>Zeigt jede Filiale, die keine Daten gesendet hat</translation>
    </message>
    <message>
        <source>Shows this store only</source>
        <translation>Zeigt nur diese Filiale</translation>
    </message>
    <message>
        <source>Show this store only</source>
        <translation>Nur diese Filiale zeigen</translation>
    </message>
    <message>
        <source>Double-click or press Enter to show a store only</source>
        <translation>Doppelklick oder Eingabe zeigt nur diese Filiale</translation>
    </message>
</context>
<context>
    <name>TdcComparison</name>
    <message>
        <source>Change</source>
        <translation>Änderung</translation>
    </message>
    <message>
        <source>%1 change against %2</source>
        <translation>%1 Änderung gegenüber %2</translation>
    </message>
    <message>
        <source>Last year</source>
        <translation>Vorjahr</translation>
    </message>
    <message>
        <source>Last week</source>
        <translation>Vorwoche</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 bis %2</translation>
    </message>
    <message>
        <source>No figures for %1</source>
        <translation>Keine Zahlen für %1</translation>
    </message>
    <message>
        <source>Nothing to compare: %1</source>
        <translation>Nichts zu vergleichen: %1</translation>
    </message>
    <message>
        <source>no figures for %1</source>
        <translation>keine Zahlen für %1</translation>
    </message>
    <message>
        <source>nothing on %1</source>
        <translation>nichts am %1</translation>
    </message>
    <message>
        <source>none on the day shown</source>
        <translation>keine am gezeigten Tag</translation>
    </message>
    <message>
        <source>the change is too large to show</source>
        <translation>die Änderung ist zu groß für die Anzeige</translation>
    </message>
    <message>
        <source>No change on %1</source>
        <translation>Keine Änderung gegenüber %1</translation>
    </message>
    <message>
        <source>Up %1 on %2</source>
        <translation>%1 mehr als am %2</translation>
    </message>
    <message>
        <source>Down %1 on %2</source>
        <translation>%1 weniger als am %2</translation>
    </message>
    <message>
        <source>Change against %1</source>
        <translation>Änderung gegenüber %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1, last year</source>
        <translation>%1, Vorjahr</translation>
    </message>
    <message>
        <source>%1, last week</source>
        <translation>%1, Vorwoche</translation>
    </message>
    <message>
        <source>%1  (today so far, against %2 with its last day whole)</source>
        <translation>%1  (heute bis jetzt, gegen %2 mit ganzem letztem Tag)</translation>
    </message>
    <message>
        <source>%1  (against %2)</source>
        <translation>%1  (gegen %2)</translation>
    </message>
    <message>
        <source>%1th</source>
        <comment>day of the month</comment>
        <translation>%1.</translation>
    </message>
    <message>
        <source>%1st</source>
        <comment>day of the month</comment>
        <translation>%1.</translation>
    </message>
    <message>
        <source>%1nd</source>
        <comment>day of the month</comment>
        <translation>%1.</translation>
    </message>
    <message>
        <source>%1rd</source>
        <comment>day of the month</comment>
        <translation>%1.</translation>
    </message>
    <message>
        <source>Last month to the %1</source>
        <translation>Vormonat bis zum %1</translation>
    </message>
    <message>
        <source>%1 1, %2</source>
        <comment>a month&apos;s first day</comment>
        <translation>1. %1 %2</translation>
    </message>
    <message>
        <source>%1 1–%2, %3</source>
        <comment>the first days of a month</comment>
        <translation>1.–%2. %1 %3</translation>
    </message>
    <message>
        <source>%1st</source>
        <comment>the first day of the month</comment>
        <translation>%1.</translation>
    </message>
</context>
<context>
    <name>TdcDashboardFreshness</name>
    <message>
        <source>  (older data, as of %1)</source>
        <translation>  (ältere Daten, Stand %1)</translation>
    </message>
    <message>
        <source>This panel could not be refreshed; its data arrived </source>
        <translation>Dieses Feld konnte nicht aktualisiert werden; seine Daten kamen am </translation>
    </message>
    <message>
        <source>As of %1</source>
        <translation>Stand %1</translation>
    </message>
    <message>
        <source>Data as of </source>
        <translation>Daten vom </translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>The server answered with an error (%1)</source>
        <translation>Der Server meldete einen Fehler (%1)</translation>
    </message>
    <message>
        <source>The refresh failed</source>
        <translation>Die Aktualisierung ist fehlgeschlagen</translation>
    </message>
    <message>
        <source> – showing data as of %1</source>
        <translation> – Daten mit Stand %1</translation>
    </message>
    <message>
        <source> – no data of this day is kept on this device</source>
        <translation> – für diesen Tag sind auf diesem Gerät keine Daten gespeichert</translation>
    </message>
    <message>
        <source>The server refused the session: sign in again or try again later</source>
        <translation>Der Server hat die Sitzung abgelehnt: bitte erneut anmelden oder später noch einmal versuchen</translation>
    </message>
</context>
<context>
    <name>TdcDashboardRefresh</name>
    <message>
        <source>An unexpected error occurred.</source>
        <translation>Ein unerwarteter Fehler ist aufgetreten.</translation>
    </message>
    <message>
        <source>The server answered the %1 with an error: %2</source>
        <translation>Der Server beantwortete die Anfrage nach der %1 mit einem Fehler: %2</translation>
    </message>
    <message>
        <source>panel list</source>
        <translation>Feldliste</translation>
    </message>
    <message>
        <source>store list</source>
        <translation>Filialliste</translation>
    </message>
</context>
<context>
    <name>TdcDataServices</name>
    <message>
        <source>The login name or password are not valid</source>
        <translation>Anmeldename oder Passwort ist ungültig</translation>
    </message>
    <message>
        <source>Access denied.</source>
        <translation>Zugriff verweigert.</translation>
    </message>
    <message>
        <source>The server is unavailable (HTTP %1).</source>
        <translation>Der Server ist nicht erreichbar (HTTP %1).</translation>
    </message>
    <message>
        <source>Connection was refused.</source>
        <translation>Die Verbindung wurde abgelehnt.</translation>
    </message>
    <message>
        <source>The program uses its default settings and leaves the file as it is; changes are not saved until it can be read.</source>
        <translation>Das Programm verwendet seine Standardeinstellungen und lässt die Datei unverändert; Änderungen werden erst gespeichert, wenn sie lesbar ist.</translation>
    </message>
    <message>
        <source>The remembered password of %1 cannot be read, because %2. Please sign in again.</source>
        <translation>Das gespeicherte Passwort von %1 kann nicht gelesen werden, weil %2. Bitte erneut anmelden.</translation>
    </message>
    <message>
        <source>Your password cannot be remembered, because %1. You may be asked to sign in again at the next start.</source>
        <translation>Ihr Passwort kann nicht gespeichert werden, weil %1. Beim nächsten Start werden Sie eventuell erneut nach der Anmeldung gefragt.</translation>
    </message>
</context>
<context>
    <name>TdcPageCache</name>
    <message>
        <source>A page without a business day cannot be kept.</source>
        <translation>Eine Seite ohne Geschäftstag kann nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be created.</source>
        <translation>Der Ordner „%1“ kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The page cannot be kept in &quot;%1&quot;: %2</source>
        <translation>Die Seite kann nicht in „%1“ gespeichert werden: %2</translation>
    </message>
</context>
<context>
    <name>TdcReportData</name>
    <message>
        <source>The report could not be written: %1</source>
        <translation>Der Bericht konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>The report could not be read: %1</source>
        <translation>Der Bericht konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Cannot write the report file &quot;%1&quot;: %2</source>
        <translation>Die Berichtsdatei „%1“ kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Cannot read the report file &quot;%1&quot;: %2</source>
        <translation>Die Berichtsdatei „%1“ kann nicht gelesen werden: %2</translation>
    </message>
</context>
<context>
    <name>TdcWholePage</name>
    <message>
        <source>the server gave no panel list</source>
        <translation>der Server lieferte keine Feldliste</translation>
    </message>
    <message>
        <source>the server gave no store list</source>
        <translation>der Server lieferte keine Filialliste</translation>
    </message>
    <message>
        <source>the server gave no report for &quot;%1&quot;</source>
        <translation>der Server lieferte keinen Bericht für „%1“</translation>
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
    <name>TformDashboard</name>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Business day: </source>
        <translation>Geschäftstag: </translation>
    </message>
    <message>
        <source>Business day (Alt+Left, Alt+Right: the day before, the day after)</source>
        <translation>Geschäftstag (Alt+Links, Alt+Rechts: Vortag, Folgetag)</translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>Textgröße</translation>
    </message>
    <message>
        <source>Text size (Ctrl+Plus, Ctrl+Minus, Ctrl+0)</source>
        <translation>Textgröße (Strg+Plus, Strg+Minus, Strg+0)</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Refresh (F5)</source>
        <translation>Aktualisieren (F5)</translation>
    </message>
    <message>
        <source>Smaller text</source>
        <translation>Kleinerer Text</translation>
    </message>
    <message>
        <source>Larger text</source>
        <translation>Größerer Text</translation>
    </message>
    <message>
        <source>Dashboard</source>
        <translation>Dashboard</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen …</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source> vs </source>
        <translation> ggü. </translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Vergleich</translation>
    </message>
    <message>
        <source>Compare with</source>
        <translation>Vergleichen mit</translation>
    </message>
    <message>
        <source>Compare every panel with the same day last week or last year</source>
        <translation>Jedes Feld mit demselben Tag der Vorwoche oder des Vorjahres vergleichen</translation>
    </message>
    <message>
        <source>No comparison</source>
        <translation>Kein Vergleich</translation>
    </message>
    <message>
        <source>Same day last week</source>
        <translation>Gleicher Tag Vorwoche</translation>
    </message>
    <message>
        <source>Same day last year</source>
        <translation>Gleicher Tag Vorjahr</translation>
    </message>
    <message>
        <source>Stores not sending data</source>
        <translation>Filialen ohne Daten</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Refresh the page by itself</source>
        <translation>Die Seite selbsttätig aktualisieren</translation>
    </message>
    <message>
        <source>Refresh: off</source>
        <translation>Aktualisieren: aus</translation>
    </message>
    <message>
        <source>Refresh: every %1 min</source>
        <translation>Aktualisieren: %1 min</translation>
    </message>
    <message>
        <source>Notify late stores</source>
        <translation>Verspätungen melden</translation>
    </message>
    <message>
        <source>Tell on the desktop when a store stops sending data</source>
        <translation>Auf dem Desktop melden, wenn eine Filiale keine Daten mehr sendet</translation>
    </message>
    <message>
        <source>Business day ends at</source>
        <translation>Geschäftstag endet um</translation>
    </message>
    <message>
        <source>The night&apos;s sales until this hour belong to the day before</source>
        <translation>Umsätze der Nacht bis zu dieser Stunde zählen zum Vortag</translation>
    </message>
    <message>
        <source>Show every store, or one store alone (type its name to find it)</source>
        <translation>Alle Filialen oder eine allein zeigen (Namen tippen, um sie zu finden)</translation>
    </message>
    <message>
        <source>Back to every store (Esc)</source>
        <translation>Zurück zu allen Filialen (Esc)</translation>
    </message>
    <message>
        <source>All stores</source>
        <translation>Alle Filialen</translation>
    </message>
    <message>
        <source>Stores</source>
        <translation>Filialen</translation>
    </message>
    <message>
        <source>Dashboard: %1</source>
        <translation>Dashboard: %1</translation>
    </message>
    <message>
        <source>There is no store with the code &quot;%1&quot;: the page shows all stores.</source>
        <translation>Es gibt keine Filiale mit dem Code „%1“: Die Seite zeigt alle Filialen.</translation>
    </message>
    <message>
        <source>%1 is no longer in the store list: the page shows all stores.</source>
        <translation>%1 ist nicht mehr in der Filialliste: Die Seite zeigt alle Filialen.</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Filiale</translation>
    </message>
    <message>
        <source>vs last week</source>
        <translation>gg. Vorwoche</translation>
    </message>
    <message>
        <source>vs last year</source>
        <translation>gg. Vorjahr</translation>
    </message>
    <message>
        <source>Day before</source>
        <translation>Tag davor</translation>
    </message>
    <message>
        <source>The business day before (Alt+Left)</source>
        <translation>Der Geschäftstag davor (Alt+Links)</translation>
    </message>
    <message>
        <source>Day after</source>
        <translation>Tag danach</translation>
    </message>
    <message>
        <source>The business day after (Alt+Right)</source>
        <translation>Der Geschäftstag danach (Alt+Rechts)</translation>
    </message>
    <message>
        <source>Past day</source>
        <translation>Vergangener Tag</translation>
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
