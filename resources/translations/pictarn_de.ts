<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name></name>
    <message id="UnfiledCategory">
        <source>Unfiled</source>
        <translation>Nicht abgelegt</translation>
    </message>
    <message id="invalidPhotosText" numerus="yes">
        <source>%n photos could not be read and are not shown.</source>
        <translation>
            <numerusform>%n Foto konnte nicht gelesen werden und wird nicht angezeigt.</numerusform>
            <numerusform>%n Fotos konnten nicht gelesen werden und werden nicht angezeigt.</numerusform>
        </translation>
    </message>
    <message id="AllCategories">
        <source>All Categories</source>
        <translation>Alle Kategorien</translation>
    </message>
    <message id="Pictarn">
        <source>Pictarn</source>
        <translation>Pictarn</translation>
    </message>
    <message id="LoadingPhotos">
        <source>Loading photos…</source>
        <translation>Fotos werden geladen…</translation>
    </message>
    <message id="StopLoading">
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message id="LoadStoppedText">
        <source>Loading stopped: %1 of %2 photos.</source>
        <translation>Laden angehalten: %1 von %2 Fotos.</translation>
    </message>
    <message id="SavingPhotos">
        <source>Saving photos…</source>
        <translation>Fotos werden gesichert…</translation>
    </message>
    <message id="LoadingPhotoNum">
        <source>Loading photo %1 of %2…</source>
        <translation>Foto %1 von %2 wird geladen…</translation>
    </message>
    <message id="SavingPhotoNum">
        <source>Saving photo %1 of %2…</source>
        <translation>Foto %1 von %2 wird gesichert…</translation>
    </message>
    <message id="SizeInBytes">
        <source>%1 bytes</source>
        <translation>%1 Byte</translation>
    </message>
    <message id="SizeInKBytes">
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message id="SizeInMBytes">
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message id="LastBackupDate">
        <source>Last backup %1</source>
        <translation>Letzte Sicherung: %1</translation>
    </message>
    <message id="NoPhoto">
        <source>No photos. %1</source>
        <translation>Keine Fotos. %1</translation>
    </message>
    <message id="OnePhoto">
        <source>1 photo, %1. %2</source>
        <translation>1 Foto, %1. %2</translation>
    </message>
    <message id="PhotosCount">
        <source>%1 photos, %2. %3</source>
        <translation>%1 Fotos, %2. %3</translation>
    </message>
    <message id="PhotosAndSelectionCount">
        <source>%1 photos, %2 selected, %3. %4</source>
        <translation>%1 Fotos, %2 ausgewählt, %3. %4</translation>
    </message>
    <message id="UserPopupTitle">
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message id="CategoryPopupTitle">
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message id="WindowTitle">
        <source>%1 - %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message id="PhotoColumnByDate">
        <source>Photos by date</source>
        <translation>Fotos nach Datum</translation>
    </message>
    <message id="PhotoColumnByName">
        <source>Photos by name</source>
        <translation>Fotos nach Name</translation>
    </message>
    <message id="UsersLabel">
        <source>User:</source>
        <translation>Benutzer:</translation>
    </message>
    <message id="CategoryLabel">
        <source>Category:</source>
        <translation>Kategorie:</translation>
    </message>
    <message id="FileMenu">
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message id="EditMenu">
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message id="HelpMenu">
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message id="NewWindow">
        <source>&amp;New Window</source>
        <translation>&amp;Neues Fenster</translation>
    </message>
    <message id="SaveSelection">
        <source>&amp;Save Selection…</source>
        <translation>Auswahl &amp;sichern…</translation>
    </message>
    <message id="PageSetup">
        <source>Page Set&amp;up…</source>
        <translation>Seite &amp;einrichten…</translation>
    </message>
    <message id="PrintPhoto">
        <source>&amp;Print…</source>
        <translation>&amp;Drucken…</translation>
    </message>
    <message id="CloseWindow">
        <source>&amp;Close Window</source>
        <translation>Fenster s&amp;chließen</translation>
    </message>
    <message id="QuitApp">
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message id="AboutApp">
        <source>&amp;About Pictarn</source>
        <translation>Ü&amp;ber Pictarn</translation>
    </message>
    <message id="AboutText">
        <source>Pictarn %1 shows the photos kept in Palm HotSync folders and gets them out again.</source>
        <translation>Pictarn %1 zeigt die Fotos in Palm-HotSync-Ordnern und holt sie wieder heraus.</translation>
    </message>
    <message id="PreviewName">
        <source>Preview of the selected photo</source>
        <translation>Vorschau des ausgewählten Fotos</translation>
    </message>
    <message id="UsersName">
        <source>HotSync user</source>
        <translation>HotSync-Benutzer</translation>
    </message>
    <message id="CategoriesName">
        <source>Photo category</source>
        <translation>Fotokategorie</translation>
    </message>
    <message id="PhotoListName">
        <source>Photos of the chosen category</source>
        <translation>Fotos der gewählten Kategorie</translation>
    </message>
    <message id="InfoLineName">
        <source>Photo count, selection size and last backup</source>
        <translation>Anzahl der Fotos, Größe der Auswahl und letzte Sicherung</translation>
    </message>
    <message id="NoteLineName">
        <source>Note of the previewed photo</source>
        <translation>Notiz des angezeigten Fotos</translation>
    </message>
    <message id="PhotoNoteLine">
        <source>Note: %1</source>
        <translation>Notiz: %1</translation>
    </message>
    <message id="SelectAll">
        <source>Select &amp;All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
    <message id="CopyPhoto">
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message id="ServicesMenu">
        <source>Ser&amp;vices</source>
        <translation>&amp;Dienste</translation>
    </message>
    <message id="ServiceOpenInImageViewer">
        <source>Open in Image Viewer</source>
        <translation>In Bildbetrachter öffnen</translation>
    </message>
    <message id="FileFormatLabel">
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message id="SavePanelTitle">
        <source>Save Photo</source>
        <translation>Foto sichern</translation>
    </message>
    <message id="ChooseFolderTitle">
        <source>Export Photos to Folder</source>
        <translation>Fotos in Ordner exportieren</translation>
    </message>
    <message id="SavePanelFilter">
        <source>%1 images (*.%2)</source>
        <translation>%1-Bilder (*.%2)</translation>
    </message>
    <message id="replaceFilesTitle">
        <source>Replace existing files?</source>
        <translation>Vorhandene Dateien ersetzen?</translation>
    </message>
    <message id="replaceFilesAlertText">
        <source>Some of the photos have the names of files that are already in this folder. Replacing them overwrites their contents.</source>
        <translation>Einige Fotos tragen die Namen von Dateien, die schon in diesem Ordner liegen. Beim Ersetzen wird deren Inhalt überschrieben.</translation>
    </message>
    <message id="OriginalFormatInfo">
        <source>The photo as it was stored: JPEG photos keep their own bytes with the capture date and the note added, image files are copied unchanged, small bitmaps become PNG</source>
        <translation>Das Foto, wie es gespeichert war: JPEG-Fotos behalten ihre eigenen Bytes und bekommen Aufnahmedatum und Notiz dazu, Bilddateien werden unverändert kopiert, kleine Bitmaps werden zu PNG</translation>
    </message>
    <message id="ExportVideoOriginalOnly">
        <source>videos export as Original only</source>
        <translation>Videos werden nur im Original exportiert</translation>
    </message>
    <message id="ExportCaptionFailed">
        <source>the voice caption was not written: %1</source>
        <translation>die Sprachnotiz wurde nicht geschrieben: %1</translation>
    </message>
    <message id="SkipDuplicates">
        <source>Write each photo once</source>
        <translation>Jedes Foto nur einmal schreiben</translation>
    </message>
    <message id="DuplicatesSkippedTitle">
        <source>Some photos were written once</source>
        <translation>Einige Fotos wurden nur einmal geschrieben</translation>
    </message>
    <message id="PlayVideo">
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message id="PlayVoiceCaption">
        <source>Play Voice Caption</source>
        <translation>Sprachnotiz abspielen</translation>
    </message>
    <message id="VideoInfo">
        <source>Video, %1</source>
        <translation>Video, %1</translation>
    </message>
    <message id="VideoInfoNoLength">
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message id="VoiceCaptionInfo">
        <source>Voice caption, %1</source>
        <translation>Sprachnotiz, %1</translation>
    </message>
    <message id="VoiceCaptionInfoNoLength">
        <source>Voice caption</source>
        <translation>Sprachnotiz</translation>
    </message>
    <message id="InfoWithMedia">
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message id="DuplicatesSkippedText" numerus="yes">
        <source>%n photos were copies of ones written before and were left out.</source>
        <translation>
            <numerusform>%n Foto war eine Kopie eines schon geschriebenen und wurde ausgelassen.</numerusform>
            <numerusform>%n Fotos waren Kopien schon geschriebener und wurden ausgelassen.</numerusform>
        </translation>
    </message>
    <message id="ExportNoImage">
        <source>the photo has no image</source>
        <translation>das Foto hat kein Bild</translation>
    </message>
    <message id="ExportCannotEncode">
        <source>cannot be written as %1</source>
        <translation>kann nicht als %1 geschrieben werden</translation>
    </message>
    <message id="ExportFolderInTheWay">
        <source>a folder of that name is in the way</source>
        <translation>ein Ordner dieses Namens ist im Weg</translation>
    </message>
    <message id="ExportFolderNotMade">
        <source>the folder cannot be made</source>
        <translation>der Ordner kann nicht angelegt werden</translation>
    </message>
    <message id="ExportFailedTitle">
        <source>Not every photo was saved</source>
        <translation>Nicht jedes Foto wurde gespeichert</translation>
    </message>
    <message id="ExportFailedText">
        <source>These photos were not saved:</source>
        <translation>Diese Fotos wurden nicht gespeichert:</translation>
    </message>
    <message id="ExportFailureLine">
        <source>“%1”: %2</source>
        <translation>„%1“: %2</translation>
    </message>
    <message id="ExportAsStoredLine">
        <source>“%1”: written as stored; it cannot be shown: %2</source>
        <translation>„%1“: so geschrieben, wie es gespeichert war; es lässt sich nicht anzeigen: %2</translation>
    </message>
    <message id="ExportAsStoredText">
        <source>These photos were written as they were stored; they cannot be shown:</source>
        <translation>Diese Fotos wurden so geschrieben, wie sie gespeichert waren; sie lassen sich nicht anzeigen:</translation>
    </message>
    <message id="PhotoNotDecoded">
        <source>its image data cannot be decoded</source>
        <translation>die Bilddaten lassen sich nicht entschlüsseln</translation>
    </message>
    <message id="ExportCannotBeShown">
        <source>it cannot be shown: %1</source>
        <translation>es lässt sich nicht anzeigen: %1</translation>
    </message>
    <message id="ExportFailuresMore">
        <source>… and %1 more</source>
        <translation>… und %1 weitere</translation>
    </message>
    <message id="replaceYes">
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message id="replaceNo">
        <source>Don’t Replace</source>
        <translation>Nicht ersetzen</translation>
    </message>
    <message id="HotSyncFolderTitle">
        <source>Photos cannot be saved there</source>
        <translation>Fotos können dort nicht gesichert werden</translation>
    </message>
    <message id="HotSyncFolderText">
        <source>This folder belongs to HotSync, which Pictarn only reads. Choose a folder outside the HotSync folders.</source>
        <translation>Dieser Ordner gehört zu HotSync und wird von Pictarn nur gelesen. Wählen Sie einen Ordner außerhalb der HotSync-Ordner.</translation>
    </message>
    <message id="ContextualMenuCopy">
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message id="ContextualMenuSaveAs">
        <source>Save As…</source>
        <translation>Sichern unter…</translation>
    </message>
    <message id="ContextualMenuSortBy">
        <source>Sort By</source>
        <translation>Sortieren nach</translation>
    </message>
    <message id="OpenHotSyncFolder">
        <source>&amp;Open HotSync Folder…</source>
        <translation>HotSync-Ordner &amp;öffnen…</translation>
    </message>
    <message id="OpenRecent">
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message id="NoRecentFolders">
        <source>No Recent Folders</source>
        <translation>Keine zuletzt geöffneten Ordner</translation>
    </message>
    <message id="ClearRecentFolders">
        <source>Clear Menu</source>
        <translation>Menü leeren</translation>
    </message>
    <message id="OpenHotSyncFolderTitle">
        <source>Open a HotSync Users Folder or a User's Folder</source>
        <translation>HotSync-Benutzerordner oder Ordner eines Benutzers öffnen</translation>
    </message>
    <message id="ExportCancelledTitle">
        <source>Export Stopped</source>
        <translation>Export abgebrochen</translation>
    </message>
    <message id="ExportCancelledText">
        <source>%1 of %2 photos were written before the export was stopped. The files written are complete.</source>
        <translation>%1 von %2 Fotos wurden geschrieben, bevor der Export abgebrochen wurde. Die geschriebenen Dateien sind vollständig.</translation>
    </message>
    <message id="NoImageViewerTitle">
        <source>No Image Viewer</source>
        <translation>Kein Bildbetrachter</translation>
    </message>
    <message id="NoImageViewerText">
        <source>No program on this desktop opens images. Choose a default image viewer in the desktop's settings, or save the photo with Save Selection.</source>
        <translation>Auf diesem Desktop öffnet kein Programm Bilder. Wählen Sie in den Einstellungen des Desktops einen Standard-Bildbetrachter, oder sichern Sie das Foto mit „Auswahl sichern“.</translation>
    </message>
    <message id="NoUsersText">
        <source>No HotSync users were found in %1.

If your HotSync folders are elsewhere, for example in a backup, open them with File &gt; Open HotSync Folder.</source>
        <translation>In %1 wurden keine HotSync-Benutzer gefunden.

Liegen Ihre HotSync-Ordner anderswo, zum Beispiel in einer Sicherung, öffnen Sie sie mit Datei &gt; HotSync-Ordner öffnen.</translation>
    </message>
    <message id="PrintOptionsTab">
        <source>Photo</source>
        <translation>Foto</translation>
    </message>
    <message id="PrintActualSize">
        <source>Actual size (one pixel per point)</source>
        <translation>Originalgröße (ein Pixel pro Punkt)</translation>
    </message>
    <message id="FullScreenViewName">
        <source>Full-screen view</source>
        <translation>Vollbildansicht</translation>
    </message>
    <message id="MessageBarName">
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
    <message id="MessageBarDetails">
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message id="MessageBarClose">
        <source>Close the message</source>
        <translation>Meldung schließen</translation>
    </message>
    <message id="PhotoGridName">
        <source>Photo thumbnails</source>
        <translation>Foto-Miniaturen</translation>
    </message>
    <message id="ThumbnailSizeName">
        <source>Thumbnail size</source>
        <translation>Miniaturgröße</translation>
    </message>
    <message id="HelpWindowTitle">
        <source>Pictarn Help</source>
        <translation>Pictarn-Hilfe</translation>
    </message>
    <message id="HelpGuideLanguage">
        <source>en</source>
        <translation>de</translation>
    </message>
    <message id="ViewMenu">
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message id="ZoomIn">
        <source>Zoom &amp;In</source>
        <translation>Ver&amp;größern</translation>
    </message>
    <message id="ZoomOut">
        <source>Zoom &amp;Out</source>
        <translation>Ver&amp;kleinern</translation>
    </message>
    <message id="ZoomToFit">
        <source>&amp;Fit</source>
        <translation>&amp;Einpassen</translation>
    </message>
    <message id="ActualSize">
        <source>&amp;Actual Size</source>
        <translation>&amp;Originalgröße</translation>
    </message>
    <message id="FullScreen">
        <source>F&amp;ull Screen</source>
        <translation>&amp;Vollbild</translation>
    </message>
    <message id="Slideshow">
        <source>&amp;Slideshow</source>
        <translation>&amp;Diaschau</translation>
    </message>
    <message id="RotateLeft">
        <source>Rotate &amp;Left</source>
        <translation>Nach &amp;links drehen</translation>
    </message>
    <message id="RotateRight">
        <source>Rotate &amp;Right</source>
        <translation>Nach &amp;rechts drehen</translation>
    </message>
    <message id="Thumbnails">
        <source>&amp;Thumbnails</source>
        <translation>&amp;Miniaturen</translation>
    </message>
    <message id="SortByDate">
        <source>By &amp;Date</source>
        <translation>Nach &amp;Datum</translation>
    </message>
    <message id="SortByName">
        <source>By &amp;Name</source>
        <translation>Nach &amp;Name</translation>
    </message>
    <message id="SortAscending">
        <source>A&amp;scending</source>
        <translation>&amp;Aufsteigend</translation>
    </message>
    <message id="SortDescending">
        <source>D&amp;escending</source>
        <translation>A&amp;bsteigend</translation>
    </message>
    <message id="PictarnHelp">
        <source>Pictarn &amp;Help</source>
        <translation>Pictarn-&amp;Hilfe</translation>
    </message>
    <message id="OpenManyTitle">
        <source>Open many photos?</source>
        <translation>Viele Fotos öffnen?</translation>
    </message>
    <message id="OpenManyText" numerus="yes">
        <source>Open %n photos in the image viewer?</source>
        <translation>
            <numerusform>%n Foto im Bildbetrachter öffnen?</numerusform>
            <numerusform>%n Fotos im Bildbetrachter öffnen?</numerusform>
        </translation>
    </message>
    <message id="ExportDoneMessage" numerus="yes">
        <source>%n photos exported to %1</source>
        <translation>
            <numerusform>%n Foto nach %1 exportiert</numerusform>
            <numerusform>%n Fotos nach %1 exportiert</numerusform>
        </translation>
    </message>
    <message id="ShowExportFolder">
        <source>Show Folder</source>
        <translation>Ordner zeigen</translation>
    </message>
    <message id="UnreadableFolderSentence">
        <source>The folder %2 of %1 could not be read%3. Its photos are missing.</source>
        <translation>Der Ordner %2 von %1 konnte nicht gelesen werden%3. Seine Fotos fehlen.</translation>
    </message>
    <message id="UnreadableImageLibrarySentence">
        <source>The image library of %1 could not be read%2. Its photos are missing.</source>
        <translation>Die Bildbibliothek von %1 konnte nicht gelesen werden%2. Ihre Fotos fehlen.</translation>
    </message>
    <message id="UnreadablePhotosDatabaseSentence">
        <source>The Photos database of %1 could not be read%2. Its photos are missing.</source>
        <translation>Die Fotodatenbank von %1 konnte nicht gelesen werden%2. Ihre Fotos fehlen.</translation>
    </message>
    <message id="UnreadableStoreSentence">
        <source>The photo store %2 of %1 could not be read%3. Its photos are missing.</source>
        <translation>Der Fotospeicher %2 von %1 konnte nicht gelesen werden%3. Seine Fotos fehlen.</translation>
    </message>
    <message id="UnreadableReasonCutShort">
        <source>the file is cut short</source>
        <translation>die Datei ist abgeschnitten</translation>
    </message>
    <message id="UnreadableReasonNotAFile">
        <source>it is not a file</source>
        <translation>das ist keine Datei</translation>
    </message>
    <message id="UnreadableReasonNoAccess">
        <source>it cannot be opened</source>
        <translation>die Datei lässt sich nicht öffnen</translation>
    </message>
    <message id="UnreadableReasonTooLarge">
        <source>the file is too large for a database</source>
        <translation>die Datei ist zu groß für eine Datenbank</translation>
    </message>
</context>
</TS>
