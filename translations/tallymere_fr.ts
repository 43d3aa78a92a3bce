<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Admin</name>
    <message>
        <source>Loading...</source>
        <translation>Chargement…</translation>
    </message>
    <message>
        <source>%1 may hold at most %2 characters.</source>
        <translation>%1 peut contenir au plus %2 caractères.</translation>
    </message>
    <message>
        <source>The server&apos;s reply is not a record.</source>
        <translation>La réponse du serveur n&apos;est pas un enregistrement.</translation>
    </message>
    <message>
        <source>The server&apos;s reply is empty.</source>
        <translation>La réponse du serveur est vide.</translation>
    </message>
    <message>
        <source>The server&apos;s reply is not JSON: </source>
        <translation>La réponse du serveur n&apos;est pas du JSON : </translation>
    </message>
    <message>
        <source>The server&apos;s reply does not fit the record: </source>
        <translation>La réponse du serveur ne correspond pas à l&apos;enregistrement : </translation>
    </message>
    <message>
        <source>Entry form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>The record was not found on the server.</source>
        <translation>L&apos;enregistrement est introuvable sur le serveur.</translation>
    </message>
    <message>
        <source>Saving...</source>
        <translation>Enregistrement…</translation>
    </message>
    <message>
        <source>Deleting...</source>
        <translation>Suppression…</translation>
    </message>
    <message>
        <source>Server: <byte value="xd"/></source>
        <translation>Serveur : <byte value="xd"/></translation>
    </message>
    <message>
        <source>This record was changed by another user while you were editing it.  Your changes will not be saved.</source>
        <translation>Un autre utilisateur a modifié cet enregistrement pendant votre saisie.  Vos modifications ne seront pas enregistrées.</translation>
    </message>
    <message>
        <source>The record could not be saved.<byte value="xd"/></source>
        <translation>L&apos;enregistrement n&apos;a pas pu être sauvegardé.<byte value="xd"/></translation>
    </message>
    <message>
        <source>The record could not be saved.<byte value="xd"/>The server&apos;s reply does not give the new record&apos;s id.</source>
        <translation>L&apos;enregistrement n&apos;a pas pu être sauvegardé.<byte value="xd"/>La réponse du serveur ne donne pas l&apos;id du nouvel enregistrement.</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>Changer le mot de passe</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be blank</source>
        <translation>« %1 » ne peut pas être vide</translation>
    </message>
    <message>
        <source>No data found</source>
        <translation>Aucune donnée</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>The list cannot be shown.<byte value="xd"/></source>
        <translation>Impossible d&apos;afficher la liste.<byte value="xd"/></translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Delete Store</source>
        <translation>Supprimer le magasin</translation>
    </message>
    <message>
        <source>Stores</source>
        <translation>Magasins</translation>
    </message>
    <message>
        <source>Store List</source>
        <translation>Magasins</translation>
    </message>
    <message>
        <source>Store Entry</source>
        <translation>Magasin</translation>
    </message>
    <message>
        <source>This store record cannot be edited.</source>
        <translation>Ce magasin ne peut pas être modifié.</translation>
    </message>
    <message>
        <source>Store record cannot be deleted.</source>
        <translation>Le magasin ne peut pas être supprimé.</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Short Name</source>
        <translation>Nom court</translation>
    </message>
    <message>
        <source>Street 1</source>
        <translation>Rue 1</translation>
    </message>
    <message>
        <source>Street 2</source>
        <translation>Rue 2</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ville</translation>
    </message>
    <message>
        <source>State</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Postal Code</source>
        <translation>Code postal</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Téléphone</translation>
    </message>
    <message>
        <source>Contact Name</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>Upload Password</source>
        <translation>Mot de passe d&apos;envoi</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Delete User</source>
        <translation>Supprimer l&apos;utilisateur</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Panel Edit</source>
        <translation>Modifier le panneau</translation>
    </message>
    <message>
        <source>User record cannot be edited.</source>
        <translation>L&apos;utilisateur ne peut pas être modifié.</translation>
    </message>
    <message>
        <source>User record cannot be deleted.</source>
        <translation>L&apos;utilisateur ne peut pas être supprimé.</translation>
    </message>
    <message>
        <source>User Entry</source>
        <translation>Utilisateur</translation>
    </message>
    <message>
        <source>Login Name</source>
        <translation>Identifiant</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>User&apos;s Dashboard Panels</source>
        <translation>Panneaux de l&apos;utilisateur</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Monter</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Descendre</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid email address</source>
        <translation>« %1 » n&apos;est pas une adresse e-mail valide</translation>
    </message>
    <message>
        <source>Dashboard panel</source>
        <translation>Panneau du tableau de bord</translation>
    </message>
    <message>
        <source>Select Panel Type</source>
        <translation>Type de panneau</translation>
    </message>
    <message>
        <source>Panel Type</source>
        <translation>Type de panneau</translation>
    </message>
    <message>
        <source>Select Stores to Include</source>
        <translation>Magasins à inclure</translation>
    </message>
    <message>
        <source>Stores to Include</source>
        <translation>Magasins inclus</translation>
    </message>
    <message>
        <source>Delete Panel</source>
        <translation>Supprimer le panneau</translation>
    </message>
    <message>
        <source>Not offered by the editor; kept as the panel list has it.</source>
        <translation>Non proposé par l&apos;éditeur ; conservé tel quel dans la liste.</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>Utilisateurs</translation>
    </message>
</context>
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
    <name>Builders</name>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>Dollars</source>
        <translation>Dollars</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Magasin</translation>
    </message>
    <message>
        <source>Net Sales</source>
        <translation>Ventes nettes</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Catégorie</translation>
    </message>
    <message>
        <source>Sales</source>
        <translation>Ventes</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Catégories</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; has no field &quot;%2&quot;.</source>
        <translation>Le rapport « %1 » n&apos;a pas de champ « %2 ».</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; holds a value of &quot;%2&quot; that is not an amount this panel can show: &quot;%3&quot;.</source>
        <translation>Le rapport « %1 » contient dans « %2 » un montant que ce panneau ne peut pas afficher : « %3 ».</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; holds a value of &quot;%2&quot; that is not a number: &quot;%3&quot;.</source>
        <translation>Le rapport « %1 » contient dans « %2 » une valeur qui n&apos;est pas un nombre : « %3 ».</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; holds a value of &quot;%2&quot; that is not an hour: &quot;%3&quot;.</source>
        <translation>Le rapport « %1 » contient dans « %2 » une valeur qui n&apos;est pas une heure : « %3 ».</translation>
    </message>
    <message>
        <source>Orders #</source>
        <translation>Commandes</translation>
    </message>
    <message>
        <source>Avg Ticket</source>
        <translation>Ticket moyen</translation>
    </message>
    <message>
        <source>Voids #</source>
        <translation>Annulations</translation>
    </message>
    <message>
        <source>Discounts</source>
        <translation>Remises</translation>
    </message>
    <message>
        <source>Discount %</source>
        <translation>Remise %</translation>
    </message>
    <message>
        <source>Net Sales Last Week</source>
        <translation>Ventes nettes sem. préc.</translation>
    </message>
    <message>
        <source>Net Sales Last Month</source>
        <translation>Ventes nettes mois préc.</translation>
    </message>
    <message>
        <source>Net Sales Last %1</source>
        <translation>Ventes nettes dernier %1</translation>
    </message>
    <message>
        <source>Net Sales  LY Variance</source>
        <translation>Ventes nettes écart N-1</translation>
    </message>
    <message>
        <source>Order Count Last Week</source>
        <translation>Commandes sem. préc.</translation>
    </message>
    <message>
        <source>Order Count Last Month</source>
        <translation>Commandes mois préc.</translation>
    </message>
    <message>
        <source>Order Count Last %1</source>
        <translation>Commandes dernier %1</translation>
    </message>
    <message>
        <source>Order Count LY Variance</source>
        <translation>Commandes écart N-1</translation>
    </message>
    <message>
        <source>Avg Ticket Last Week</source>
        <translation>Ticket moyen sem. préc.</translation>
    </message>
    <message>
        <source>Avg Ticket Last Month</source>
        <translation>Ticket moyen mois préc.</translation>
    </message>
    <message>
        <source>Avg Ticket Last %1</source>
        <translation>Ticket moyen dernier %1</translation>
    </message>
    <message>
        <source>Avg Ticket LY Variance</source>
        <translation>Ticket moyen écart N-1</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Hier</translation>
    </message>
    <message>
        <source>Last Week</source>
        <translation>Semaine préc.</translation>
    </message>
    <message>
        <source>Last Month</source>
        <translation>Mois préc.</translation>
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
        <translation>Impossible de créer le dossier des données de démo</translation>
    </message>
    <message>
        <source>permission denied or not a folder</source>
        <translation>accès refusé ou pas un dossier</translation>
    </message>
    <message>
        <source>Cannot read the built-in demo file</source>
        <translation>Impossible de lire le fichier de démo intégré</translation>
    </message>
    <message>
        <source>Cannot write the demo data file</source>
        <translation>Impossible d&apos;écrire le fichier de démo</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>Business day</source>
        <translation>Journée commerciale</translation>
    </message>
    <message>
        <source>As of</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>no free temporary file name</source>
        <translation>aucun nom de fichier temporaire libre</translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot;: %2</source>
        <translation>Impossible d&apos;enregistrer « %1 » : %2</translation>
    </message>
    <message>
        <source>a symbolic link stands at that name; name a file that is not a link</source>
        <translation>un lien symbolique porte ce nom ; indiquez un fichier qui n&apos;est pas un lien</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>c&apos;est un dossier</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Fichiers CSV (*.csv)</translation>
    </message>
    <message>
        <source>Excel workbooks (*.xlsx)</source>
        <translation>Classeurs Excel (*.xlsx)</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>Images PNG (*.png)</translation>
    </message>
    <message>
        <source>PDF documents (*.pdf)</source>
        <translation>Documents PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Save as Excel</source>
        <translation>Enregistrer en Excel</translation>
    </message>
    <message>
        <source>Save as CSV</source>
        <translation>Enregistrer en CSV</translation>
    </message>
    <message>
        <source>Cannot save a picture: </source>
        <translation>Impossible d&apos;enregistrer l&apos;image : </translation>
    </message>
    <message>
        <source>Save as PNG</source>
        <translation>Enregistrer en PNG</translation>
    </message>
    <message>
        <source>Save as PNG…</source>
        <translation>Enregistrer en PNG…</translation>
    </message>
    <message>
        <source>Save as PNG at 2×…</source>
        <translation>Enregistrer en PNG à 2×…</translation>
    </message>
    <message>
        <source>The page has been built anew since the menu opened. Open the panel&apos;s menu again.</source>
        <translation>La page a été reconstruite depuis l&apos;ouverture du menu. Rouvrez le menu du panneau.</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Save as CSV…</source>
        <translation>Enregistrer en CSV…</translation>
    </message>
    <message>
        <source>Save as Excel…</source>
        <translation>Enregistrer en Excel…</translation>
    </message>
    <message>
        <source>Export PDF…</source>
        <translation>Exporter en PDF…</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Exporter en PDF</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Imprimer…</translation>
    </message>
    <message>
        <source>nothing could be drawn</source>
        <translation>rien n&apos;a pu être dessiné</translation>
    </message>
    <message>
        <source>Cannot print the page: </source>
        <translation>Impossible d&apos;imprimer la page : </translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>mémoire insuffisante</translation>
    </message>
    <message>
        <source>the panel &quot;%1&quot; has more rows or columns than a worksheet holds</source>
        <translation>le panneau « %1 » a plus de lignes ou de colonnes qu&apos;une feuille n&apos;en contient</translation>
    </message>
    <message>
        <source>cell %1 of the sheet &quot;%2&quot;: %3</source>
        <translation>cellule %1 de la feuille « %2 » : %3</translation>
    </message>
    <message>
        <source>Business day %1</source>
        <translation>Journée commerciale %1</translation>
    </message>
    <message>
        <source>As of %1</source>
        <translation>Mise à jour %1</translation>
    </message>
    <message>
        <source>cannot switch to the C locale</source>
        <translation>impossible de passer aux paramètres régionaux C</translation>
    </message>
    <message>
        <source>cannot add the sheet &quot;%1&quot;</source>
        <translation>impossible d&apos;ajouter la feuille « %1 »</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Libellé</translation>
    </message>
    <message>
        <source>Notice</source>
        <translation>Avis</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source> (continued)</source>
        <translation> (suite)</translation>
    </message>
    <message>
        <source>Business day: </source>
        <translation>Journée commerciale : </translation>
    </message>
    <message>
        <source>As of </source>
        <translation>Mise à jour </translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Page %1 sur %2</translation>
    </message>
    <message>
        <source>cannot paint the pages</source>
        <translation>impossible de dessiner les pages</translation>
    </message>
    <message>
        <source>cannot start page %1</source>
        <translation>impossible de commencer la page %1</translation>
    </message>
    <message>
        <source>there is nothing to draw</source>
        <translation>il n&apos;y a rien à dessiner</translation>
    </message>
    <message>
        <source>the picture would be %1 by %2 pixels, too large to make; choose a smaller size or save a PDF instead</source>
        <translation>l&apos;image ferait %1 × %2 pixels, trop grande ; choisissez une taille plus petite ou enregistrez un PDF</translation>
    </message>
    <message>
        <source>not enough memory for the picture</source>
        <translation>mémoire insuffisante pour l&apos;image</translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot;: the picture could not be encoded</source>
        <translation>Impossible d&apos;enregistrer « %1 » : l&apos;image n&apos;a pas pu être encodée</translation>
    </message>
</context>
<context>
    <name>ExportPage</name>
    <message>
        <source>compared with %1</source>
        <translation>comparé au %1</translation>
    </message>
</context>
<context>
    <name>LateStores</name>
    <message numerus="yes">
        <source>%n minutes.</source>
        <translation>
            <numerusform>%n minute.</numerusform>
            <numerusform>%n minutes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hours.</source>
        <translation>
            <numerusform>%n heure.</numerusform>
            <numerusform>%n heures.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n days.</source>
        <translation>
            <numerusform>%n jour.</numerusform>
            <numerusform>%n jours.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 has not sent information for %2</source>
        <translation>%1 n&apos;a pas envoyé de données depuis %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 has not sent information for %n minutes.</source>
        <translation>
            <numerusform>%1 n&apos;a pas envoyé de données depuis %n minute.</numerusform>
            <numerusform>%1 n&apos;a pas envoyé de données depuis %n minutes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 has not sent information for %n hours.</source>
        <translation>
            <numerusform>%1 n&apos;a pas envoyé de données depuis %n heure.</numerusform>
            <numerusform>%1 n&apos;a pas envoyé de données depuis %n heures.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 has not sent information for %n days.</source>
        <translation>
            <numerusform>%1 n&apos;a pas envoyé de données depuis %n jour.</numerusform>
            <numerusform>%1 n&apos;a pas envoyé de données depuis %n jours.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more stores have not sent information</source>
        <translation>
            <numerusform>et %n autre magasin n&apos;a pas envoyé de données</numerusform>
            <numerusform>et %n autres magasins n&apos;ont pas envoyé de données</numerusform>
        </translation>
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
    <name>TcvChartFigures</name>
    <message numerus="yes">
        <source>Other stores (%n)</source>
        <translation>
            <numerusform>Autres magasins (%n)</numerusform>
            <numerusform>Autres magasins (%n)</numerusform>
        </translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Montant</translation>
    </message>
    <message>
        <source>%1 total: %2</source>
        <translation>%1 total : %2</translation>
    </message>
    <message>
        <source>Stores</source>
        <translation>Magasins</translation>
    </message>
    <message numerus="yes">
        <source>The average of these %n stores at each point, not their sum.</source>
        <translation>
            <numerusform>La moyenne de ce %n magasin à chaque point, et non leur somme.</numerusform>
            <numerusform>La moyenne de ces %n magasins à chaque point, et non leur somme.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TcvGridFigures</name>
    <message>
        <source>Totals</source>
        <translation>Totaux</translation>
    </message>
</context>
<context>
    <name>TcvReportBase</name>
    <message>
        <source>Show %1 only</source>
        <translation>Afficher seulement %1</translation>
    </message>
</context>
<context>
    <name>TcvReportGraph</name>
    <message>
        <source>Other</source>
        <translation>Autres</translation>
    </message>
    <message>
        <source> (below zero, not drawn)</source>
        <translation> (négatif, non dessiné)</translation>
    </message>
    <message>
        <source>Show as table</source>
        <translation>Afficher en tableau</translation>
    </message>
</context>
<context>
    <name>TcvReportMessage</name>
    <message>
        <source>Shows every store that has not sent information</source>
        <translation>Affiche chaque magasin qui n&apos;a pas envoyé de données</translation>
    </message>
    <message>
        <source>Shows this store only</source>
        <translation>Affiche seulement ce magasin</translation>
    </message>
    <message>
        <source>Show this store only</source>
        <translation>Afficher seulement ce magasin</translation>
    </message>
    <message>
        <source>Double-click or press Enter to show a store only</source>
        <translation>Double-clic ou Entrée pour n’afficher que ce magasin</translation>
    </message>
</context>
<context>
    <name>TdcComparison</name>
    <message>
        <source>Change</source>
        <translation>Évolution</translation>
    </message>
    <message>
        <source>%1 change against %2</source>
        <translation>%1 évolution par rapport à %2</translation>
    </message>
    <message>
        <source>Last year</source>
        <translation>Année préc.</translation>
    </message>
    <message>
        <source>Last week</source>
        <translation>Semaine préc.</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 jusqu&apos;à %2</translation>
    </message>
    <message>
        <source>No figures for %1</source>
        <translation>Aucun chiffre pour %1</translation>
    </message>
    <message>
        <source>Nothing to compare: %1</source>
        <translation>Rien à comparer : %1</translation>
    </message>
    <message>
        <source>no figures for %1</source>
        <translation>aucun chiffre pour %1</translation>
    </message>
    <message>
        <source>nothing on %1</source>
        <translation>rien le %1</translation>
    </message>
    <message>
        <source>none on the day shown</source>
        <translation>aucun le jour affiché</translation>
    </message>
    <message>
        <source>the change is too large to show</source>
        <translation>l&apos;évolution est trop grande pour être affichée</translation>
    </message>
    <message>
        <source>No change on %1</source>
        <translation>Aucune évolution par rapport au %1</translation>
    </message>
    <message>
        <source>Up %1 on %2</source>
        <translation>%1 de plus que le %2</translation>
    </message>
    <message>
        <source>Down %1 on %2</source>
        <translation>%1 de moins que le %2</translation>
    </message>
    <message>
        <source>Change against %1</source>
        <translation>Évolution par rapport au %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1, last year</source>
        <translation>%1, année préc.</translation>
    </message>
    <message>
        <source>%1, last week</source>
        <translation>%1, semaine préc.</translation>
    </message>
    <message>
        <source>%1  (today so far, against %2 with its last day whole)</source>
        <translation>%1  (aujourd’hui jusqu’ici, contre %2 avec son dernier jour entier)</translation>
    </message>
    <message>
        <source>%1  (against %2)</source>
        <translation>%1  (contre %2)</translation>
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
        <translation>Mois précédent jusqu’au %1</translation>
    </message>
    <message>
        <source>%1 1, %2</source>
        <comment>a month&apos;s first day</comment>
        <translation>1er %1 %2</translation>
    </message>
    <message>
        <source>%1 1–%2, %3</source>
        <comment>the first days of a month</comment>
        <translation>1er–%2 %1 %3</translation>
    </message>
    <message>
        <source>%1st</source>
        <comment>the first day of the month</comment>
        <translation>%1er</translation>
    </message>
</context>
<context>
    <name>TdcDashboardFreshness</name>
    <message>
        <source>  (older data, as of %1)</source>
        <translation>  (données anciennes, du %1)</translation>
    </message>
    <message>
        <source>This panel could not be refreshed; its data arrived </source>
        <translation>Ce panneau n&apos;a pas pu être actualisé ; ses données sont arrivées le </translation>
    </message>
    <message>
        <source>As of %1</source>
        <translation>Mise à jour %1</translation>
    </message>
    <message>
        <source>Data as of </source>
        <translation>Données du </translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Hors ligne</translation>
    </message>
    <message>
        <source>The server answered with an error (%1)</source>
        <translation>Le serveur a répondu par une erreur (%1)</translation>
    </message>
    <message>
        <source>The refresh failed</source>
        <translation>L&apos;actualisation a échoué</translation>
    </message>
    <message>
        <source> – showing data as of %1</source>
        <translation> – données de %1</translation>
    </message>
    <message>
        <source> – no data of this day is kept on this device</source>
        <translation> – aucune donnée de ce jour sur cet appareil</translation>
    </message>
    <message>
        <source>The server refused the session: sign in again or try again later</source>
        <translation>Le serveur a refusé la session : reconnectez-vous ou réessayez plus tard</translation>
    </message>
</context>
<context>
    <name>TdcDashboardRefresh</name>
    <message>
        <source>An unexpected error occurred.</source>
        <translation>Une erreur inattendue s&apos;est produite.</translation>
    </message>
    <message>
        <source>The server answered the %1 with an error: %2</source>
        <translation>Le serveur a répondu à la demande de la %1 par une erreur : %2</translation>
    </message>
    <message>
        <source>panel list</source>
        <translation>liste des panneaux</translation>
    </message>
    <message>
        <source>store list</source>
        <translation>liste des magasins</translation>
    </message>
</context>
<context>
    <name>TdcDataServices</name>
    <message>
        <source>The login name or password are not valid</source>
        <translation>L&apos;identifiant ou le mot de passe n&apos;est pas valide</translation>
    </message>
    <message>
        <source>Access denied.</source>
        <translation>Accès refusé.</translation>
    </message>
    <message>
        <source>The server is unavailable (HTTP %1).</source>
        <translation>Le serveur est indisponible (HTTP %1).</translation>
    </message>
    <message>
        <source>Connection was refused.</source>
        <translation>La connexion a été refusée.</translation>
    </message>
    <message>
        <source>The program uses its default settings and leaves the file as it is; changes are not saved until it can be read.</source>
        <translation>Le programme utilise ses réglages par défaut et laisse le fichier tel quel ; les modifications ne sont pas enregistrées tant qu&apos;il est illisible.</translation>
    </message>
    <message>
        <source>The remembered password of %1 cannot be read, because %2. Please sign in again.</source>
        <translation>Le mot de passe mémorisé de %1 est illisible, car %2. Veuillez vous reconnecter.</translation>
    </message>
    <message>
        <source>Your password cannot be remembered, because %1. You may be asked to sign in again at the next start.</source>
        <translation>Votre mot de passe ne peut pas être mémorisé, car %1. Il faudra peut-être vous reconnecter au prochain démarrage.</translation>
    </message>
</context>
<context>
    <name>TdcPageCache</name>
    <message>
        <source>A page without a business day cannot be kept.</source>
        <translation>Une page sans journée commerciale ne peut pas être conservée.</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be created.</source>
        <translation>Le dossier « %1 » ne peut pas être créé.</translation>
    </message>
    <message>
        <source>The page cannot be kept in &quot;%1&quot;: %2</source>
        <translation>La page ne peut pas être conservée dans « %1 » : %2</translation>
    </message>
</context>
<context>
    <name>TdcReportData</name>
    <message>
        <source>The report could not be written: %1</source>
        <translation>Le rapport n&apos;a pas pu être écrit : %1</translation>
    </message>
    <message>
        <source>The report could not be read: %1</source>
        <translation>Le rapport n&apos;a pas pu être lu : %1</translation>
    </message>
    <message>
        <source>Cannot write the report file &quot;%1&quot;: %2</source>
        <translation>Impossible d&apos;écrire le fichier de rapport « %1 » : %2</translation>
    </message>
    <message>
        <source>Cannot read the report file &quot;%1&quot;: %2</source>
        <translation>Impossible de lire le fichier de rapport « %1 » : %2</translation>
    </message>
</context>
<context>
    <name>TdcWholePage</name>
    <message>
        <source>the server gave no panel list</source>
        <translation>le serveur n&apos;a pas fourni la liste des panneaux</translation>
    </message>
    <message>
        <source>the server gave no store list</source>
        <translation>le serveur n&apos;a pas fourni la liste des magasins</translation>
    </message>
    <message>
        <source>the server gave no report for &quot;%1&quot;</source>
        <translation>le serveur n&apos;a pas fourni le rapport « %1 »</translation>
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
    <name>TformDashboard</name>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Business day: </source>
        <translation>Journée commerciale : </translation>
    </message>
    <message>
        <source>Business day (Alt+Left, Alt+Right: the day before, the day after)</source>
        <translation>Journée commerciale (Alt+Gauche, Alt+Droite : la veille, le lendemain)</translation>
    </message>
    <message>
        <source>Text size</source>
        <translation>Taille du texte</translation>
    </message>
    <message>
        <source>Text size (Ctrl+Plus, Ctrl+Minus, Ctrl+0)</source>
        <translation>Taille du texte (Ctrl+Plus, Ctrl+Moins, Ctrl+0)</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Refresh (F5)</source>
        <translation>Actualiser (F5)</translation>
    </message>
    <message>
        <source>Smaller text</source>
        <translation>Texte plus petit</translation>
    </message>
    <message>
        <source>Larger text</source>
        <translation>Texte plus grand</translation>
    </message>
    <message>
        <source>Dashboard</source>
        <translation>Tableau de bord</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Chargement…</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source> vs </source>
        <translation> vs </translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Comparer</translation>
    </message>
    <message>
        <source>Compare with</source>
        <translation>Comparer avec</translation>
    </message>
    <message>
        <source>Compare every panel with the same day last week or last year</source>
        <translation>Comparer chaque panneau au même jour de la semaine ou de l&apos;année précédente</translation>
    </message>
    <message>
        <source>No comparison</source>
        <translation>Aucune comparaison</translation>
    </message>
    <message>
        <source>Same day last week</source>
        <translation>Même jour sem. préc.</translation>
    </message>
    <message>
        <source>Same day last year</source>
        <translation>Même jour année préc.</translation>
    </message>
    <message>
        <source>Stores not sending data</source>
        <translation>Magasins sans données</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Refresh the page by itself</source>
        <translation>Actualiser la page automatiquement</translation>
    </message>
    <message>
        <source>Refresh: off</source>
        <translation>Actualiser : non</translation>
    </message>
    <message>
        <source>Refresh: every %1 min</source>
        <translation>Actualiser : %1 min</translation>
    </message>
    <message>
        <source>Notify late stores</source>
        <translation>Signaler les retards</translation>
    </message>
    <message>
        <source>Tell on the desktop when a store stops sending data</source>
        <translation>Prévenir sur le bureau quand un magasin n&apos;envoie plus de données</translation>
    </message>
    <message>
        <source>Business day ends at</source>
        <translation>La journée finit à</translation>
    </message>
    <message>
        <source>The night&apos;s sales until this hour belong to the day before</source>
        <translation>Les ventes de la nuit jusqu&apos;à cette heure comptent pour la veille</translation>
    </message>
    <message>
        <source>Show every store, or one store alone (type its name to find it)</source>
        <translation>Afficher tous les magasins ou un seul (tapez son nom pour le trouver)</translation>
    </message>
    <message>
        <source>Back to every store (Esc)</source>
        <translation>Retour à tous les magasins (Échap)</translation>
    </message>
    <message>
        <source>All stores</source>
        <translation>Tous les magasins</translation>
    </message>
    <message>
        <source>Stores</source>
        <translation>Magasins</translation>
    </message>
    <message>
        <source>Dashboard: %1</source>
        <translation>Tableau de bord : %1</translation>
    </message>
    <message>
        <source>There is no store with the code &quot;%1&quot;: the page shows all stores.</source>
        <translation>Aucun magasin n’a le code « %1 » : la page affiche tous les magasins.</translation>
    </message>
    <message>
        <source>%1 is no longer in the store list: the page shows all stores.</source>
        <translation>%1 ne figure plus dans la liste des magasins : la page affiche tous les magasins.</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>Magasin</translation>
    </message>
    <message>
        <source>vs last week</source>
        <translation>vs sem. dernière</translation>
    </message>
    <message>
        <source>vs last year</source>
        <translation>vs année dernière</translation>
    </message>
    <message>
        <source>Day before</source>
        <translation>Jour précédent</translation>
    </message>
    <message>
        <source>The business day before (Alt+Left)</source>
        <translation>Le jour d’activité précédent (Alt+Gauche)</translation>
    </message>
    <message>
        <source>Day after</source>
        <translation>Jour suivant</translation>
    </message>
    <message>
        <source>The business day after (Alt+Right)</source>
        <translation>Le jour d’activité suivant (Alt+Droite)</translation>
    </message>
    <message>
        <source>Past day</source>
        <translation>Jour passé</translation>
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
