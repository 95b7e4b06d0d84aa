<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="UnfiledCategory">
        <source>Unfiled</source>
        <translation>Unfiled</translation>
    </message>
    <message id="invalidPhotosText" numerus="yes">
        <source>%n photos could not be read and are not shown.</source>
        <translation>
            <numerusform>%n photo could not be read and is not shown.</numerusform>
            <numerusform>%n photos could not be read and are not shown.</numerusform>
        </translation>
    </message>
    <message id="AllCategories">
        <source>All Categories</source>
        <translation>All Categories</translation>
    </message>
    <message id="Pictarn">
        <source>Pictarn</source>
        <translation>Pictarn</translation>
    </message>
    <message id="LoadingPhotos">
        <source>Loading photos…</source>
        <translation>Loading photos…</translation>
    </message>
    <message id="StopLoading">
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message id="LoadStoppedText">
        <source>Loading stopped: %1 of %2 photos.</source>
        <translation>Loading stopped: %1 of %2 photos.</translation>
    </message>
    <message id="SavingPhotos">
        <source>Saving photos…</source>
        <translation>Saving photos…</translation>
    </message>
    <message id="LoadingPhotoNum">
        <source>Loading photo %1 of %2…</source>
        <translation>Loading photo %1 of %2…</translation>
    </message>
    <message id="SavingPhotoNum">
        <source>Saving photo %1 of %2…</source>
        <translation>Saving photo %1 of %2…</translation>
    </message>
    <message id="SizeInBytes">
        <source>%1 bytes</source>
        <translation>%1 bytes</translation>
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
        <translation>Last backup %1</translation>
    </message>
    <message id="NoPhoto">
        <source>No photos. %1</source>
        <translation>No photos. %1</translation>
    </message>
    <message id="OnePhoto">
        <source>1 photo, %1. %2</source>
        <translation>1 photo, %1. %2</translation>
    </message>
    <message id="PhotosCount">
        <source>%1 photos, %2. %3</source>
        <translation>%1 photos, %2. %3</translation>
    </message>
    <message id="PhotosAndSelectionCount">
        <source>%1 photos, %2 selected, %3. %4</source>
        <translation>%1 photos, %2 selected, %3. %4</translation>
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
        <translation>%1 - %2</translation>
    </message>
    <message id="PhotoColumnByDate">
        <source>Photos by date</source>
        <translation>Photos by date</translation>
    </message>
    <message id="PhotoColumnByName">
        <source>Photos by name</source>
        <translation>Photos by name</translation>
    </message>
    <message id="UsersLabel">
        <source>User:</source>
        <translation>User:</translation>
    </message>
    <message id="CategoryLabel">
        <source>Category:</source>
        <translation>Category:</translation>
    </message>
    <message id="FileMenu">
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message id="EditMenu">
        <source>&amp;Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message id="HelpMenu">
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message id="NewWindow">
        <source>&amp;New Window</source>
        <translation>&amp;New Window</translation>
    </message>
    <message id="SaveSelection">
        <source>&amp;Save Selection…</source>
        <translation>&amp;Save Selection…</translation>
    </message>
    <message id="PageSetup">
        <source>Page Set&amp;up…</source>
        <translation>Page Set&amp;up…</translation>
    </message>
    <message id="PrintPhoto">
        <source>&amp;Print…</source>
        <translation>&amp;Print…</translation>
    </message>
    <message id="CloseWindow">
        <source>&amp;Close Window</source>
        <translation>&amp;Close Window</translation>
    </message>
    <message id="QuitApp">
        <source>&amp;Quit</source>
        <translation>&amp;Quit</translation>
    </message>
    <message id="AboutApp">
        <source>&amp;About Pictarn</source>
        <translation>&amp;About Pictarn</translation>
    </message>
    <message id="AboutText">
        <source>Pictarn %1 shows the photos kept in Palm HotSync folders and gets them out again.</source>
        <translation>Pictarn %1 shows the photos kept in Palm HotSync folders and gets them out again.</translation>
    </message>
    <message id="PreviewName">
        <source>Preview of the selected photo</source>
        <translation>Preview of the selected photo</translation>
    </message>
    <message id="UsersName">
        <source>HotSync user</source>
        <translation>HotSync user</translation>
    </message>
    <message id="CategoriesName">
        <source>Photo category</source>
        <translation>Photo category</translation>
    </message>
    <message id="PhotoListName">
        <source>Photos of the chosen category</source>
        <translation>Photos of the chosen category</translation>
    </message>
    <message id="InfoLineName">
        <source>Photo count, selection size and last backup</source>
        <translation>Photo count, selection size and last backup</translation>
    </message>
    <message id="NoteLineName">
        <source>Note of the previewed photo</source>
        <translation>Note of the previewed photo</translation>
    </message>
    <message id="PhotoNoteLine">
        <source>Note: %1</source>
        <translation>Note: %1</translation>
    </message>
    <message id="SelectAll">
        <source>Select &amp;All</source>
        <translation>Select &amp;All</translation>
    </message>
    <message id="CopyPhoto">
        <source>&amp;Copy</source>
        <translation>&amp;Copy</translation>
    </message>
    <message id="ServicesMenu">
        <source>Ser&amp;vices</source>
        <translation>Ser&amp;vices</translation>
    </message>
    <message id="ServiceOpenInImageViewer">
        <source>Open in Image Viewer</source>
        <translation>Open in Image Viewer</translation>
    </message>
    <message id="FileFormatLabel">
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message id="SavePanelTitle">
        <source>Save Photo</source>
        <translation>Save Photo</translation>
    </message>
    <message id="ChooseFolderTitle">
        <source>Export Photos to Folder</source>
        <translation>Export Photos to Folder</translation>
    </message>
    <message id="SavePanelFilter">
        <source>%1 images (*.%2)</source>
        <translation>%1 images (*.%2)</translation>
    </message>
    <message id="replaceFilesTitle">
        <source>Replace existing files?</source>
        <translation>Replace existing files?</translation>
    </message>
    <message id="replaceFilesAlertText">
        <source>Some of the photos have the names of files that are already in this folder. Replacing them overwrites their contents.</source>
        <translation>Some of the photos have the names of files that are already in this folder. Replacing them overwrites their contents.</translation>
    </message>
    <message id="OriginalFormatInfo">
        <source>The photo as it was stored: JPEG photos keep their own bytes with the capture date and the note added, image files are copied unchanged, small bitmaps become PNG</source>
        <translation>The photo as it was stored: JPEG photos keep their own bytes with the capture date and the note added, image files are copied unchanged, small bitmaps become PNG</translation>
    </message>
    <message id="ExportVideoOriginalOnly">
        <source>videos export as Original only</source>
        <translation>videos export as Original only</translation>
    </message>
    <message id="ExportCaptionFailed">
        <source>the voice caption was not written: %1</source>
        <translation>the voice caption was not written: %1</translation>
    </message>
    <message id="SkipDuplicates">
        <source>Write each photo once</source>
        <translation>Write each photo once</translation>
    </message>
    <message id="DuplicatesSkippedTitle">
        <source>Some photos were written once</source>
        <translation>Some photos were written once</translation>
    </message>
    <message id="PlayVideo">
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message id="PlayVoiceCaption">
        <source>Play Voice Caption</source>
        <translation>Play Voice Caption</translation>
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
        <translation>Voice caption, %1</translation>
    </message>
    <message id="VoiceCaptionInfoNoLength">
        <source>Voice caption</source>
        <translation>Voice caption</translation>
    </message>
    <message id="InfoWithMedia">
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message id="DuplicatesSkippedText" numerus="yes">
        <source>%n photos were copies of ones written before and were left out.</source>
        <translation>
            <numerusform>%n photo was a copy of one written before and was left out.</numerusform>
            <numerusform>%n photos were copies of ones written before and were left out.</numerusform>
        </translation>
    </message>
    <message id="ExportNoImage">
        <source>the photo has no image</source>
        <translation>the photo has no image</translation>
    </message>
    <message id="ExportCannotEncode">
        <source>cannot be written as %1</source>
        <translation>cannot be written as %1</translation>
    </message>
    <message id="ExportFolderInTheWay">
        <source>a folder of that name is in the way</source>
        <translation>a folder of that name is in the way</translation>
    </message>
    <message id="ExportFolderNotMade">
        <source>the folder cannot be made</source>
        <translation>the folder cannot be made</translation>
    </message>
    <message id="ExportFailedTitle">
        <source>Not every photo was saved</source>
        <translation>Not every photo was saved</translation>
    </message>
    <message id="ExportFailedText">
        <source>These photos were not saved:</source>
        <translation>These photos were not saved:</translation>
    </message>
    <message id="ExportFailureLine">
        <source>“%1”: %2</source>
        <translation>“%1”: %2</translation>
    </message>
    <message id="ExportAsStoredLine">
        <source>“%1”: written as stored; it cannot be shown: %2</source>
        <translation>“%1”: written as stored; it cannot be shown: %2</translation>
    </message>
    <message id="ExportAsStoredText">
        <source>These photos were written as they were stored; they cannot be shown:</source>
        <translation>These photos were written as they were stored; they cannot be shown:</translation>
    </message>
    <message id="PhotoNotDecoded">
        <source>its image data cannot be decoded</source>
        <translation>its image data cannot be decoded</translation>
    </message>
    <message id="ExportCannotBeShown">
        <source>it cannot be shown: %1</source>
        <translation>it cannot be shown: %1</translation>
    </message>
    <message id="ExportFailuresMore">
        <source>… and %1 more</source>
        <translation>… and %1 more</translation>
    </message>
    <message id="replaceYes">
        <source>Replace</source>
        <translation>Replace</translation>
    </message>
    <message id="replaceNo">
        <source>Don’t Replace</source>
        <translation>Don’t Replace</translation>
    </message>
    <message id="HotSyncFolderTitle">
        <source>Photos cannot be saved there</source>
        <translation>Photos cannot be saved there</translation>
    </message>
    <message id="HotSyncFolderText">
        <source>This folder belongs to HotSync, which Pictarn only reads. Choose a folder outside the HotSync folders.</source>
        <translation>This folder belongs to HotSync, which Pictarn only reads. Choose a folder outside the HotSync folders.</translation>
    </message>
    <message id="ContextualMenuCopy">
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message id="ContextualMenuSaveAs">
        <source>Save As…</source>
        <translation>Save As…</translation>
    </message>
    <message id="ContextualMenuSortBy">
        <source>Sort By</source>
        <translation>Sort By</translation>
    </message>
    <message id="OpenHotSyncFolder">
        <source>&amp;Open HotSync Folder…</source>
        <translation>&amp;Open HotSync Folder…</translation>
    </message>
    <message id="OpenRecent">
        <source>Open &amp;Recent</source>
        <translation>Open &amp;Recent</translation>
    </message>
    <message id="NoRecentFolders">
        <source>No Recent Folders</source>
        <translation>No Recent Folders</translation>
    </message>
    <message id="ClearRecentFolders">
        <source>Clear Menu</source>
        <translation>Clear Menu</translation>
    </message>
    <message id="OpenHotSyncFolderTitle">
        <source>Open a HotSync Users Folder or a User's Folder</source>
        <translation>Open a HotSync Users Folder or a User's Folder</translation>
    </message>
    <message id="ExportCancelledTitle">
        <source>Export Stopped</source>
        <translation>Export Stopped</translation>
    </message>
    <message id="ExportCancelledText">
        <source>%1 of %2 photos were written before the export was stopped. The files written are complete.</source>
        <translation>%1 of %2 photos were written before the export was stopped. The files written are complete.</translation>
    </message>
    <message id="NoImageViewerTitle">
        <source>No Image Viewer</source>
        <translation>No Image Viewer</translation>
    </message>
    <message id="NoImageViewerText">
        <source>No program on this desktop opens images. Choose a default image viewer in the desktop's settings, or save the photo with Save Selection.</source>
        <translation>No program on this desktop opens images. Choose a default image viewer in the desktop's settings, or save the photo with Save Selection.</translation>
    </message>
    <message id="NoUsersText">
        <source>No HotSync users were found in %1.

If your HotSync folders are elsewhere, for example in a backup, open them with File &gt; Open HotSync Folder.</source>
        <translation>No HotSync users were found in %1.

If your HotSync folders are elsewhere, for example in a backup, open them with File &gt; Open HotSync Folder.</translation>
    </message>
    <message id="PrintOptionsTab">
        <source>Photo</source>
        <translation>Photo</translation>
    </message>
    <message id="PrintActualSize">
        <source>Actual size (one pixel per point)</source>
        <translation>Actual size (one pixel per point)</translation>
    </message>
    <message id="FullScreenViewName">
        <source>Full-screen view</source>
        <translation>Full-screen view</translation>
    </message>
    <message id="MessageBarName">
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message id="MessageBarDetails">
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message id="MessageBarClose">
        <source>Close the message</source>
        <translation>Close the message</translation>
    </message>
    <message id="PhotoGridName">
        <source>Photo thumbnails</source>
        <translation>Photo thumbnails</translation>
    </message>
    <message id="ThumbnailSizeName">
        <source>Thumbnail size</source>
        <translation>Thumbnail size</translation>
    </message>
    <message id="HelpWindowTitle">
        <source>Pictarn Help</source>
        <translation>Pictarn Help</translation>
    </message>
    <message id="HelpGuideLanguage">
        <source>en</source>
        <translation>en</translation>
    </message>
    <message id="ViewMenu">
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message id="ZoomIn">
        <source>Zoom &amp;In</source>
        <translation>Zoom &amp;In</translation>
    </message>
    <message id="ZoomOut">
        <source>Zoom &amp;Out</source>
        <translation>Zoom &amp;Out</translation>
    </message>
    <message id="ZoomToFit">
        <source>&amp;Fit</source>
        <translation>&amp;Fit</translation>
    </message>
    <message id="ActualSize">
        <source>&amp;Actual Size</source>
        <translation>&amp;Actual Size</translation>
    </message>
    <message id="FullScreen">
        <source>F&amp;ull Screen</source>
        <translation>F&amp;ull Screen</translation>
    </message>
    <message id="Slideshow">
        <source>&amp;Slideshow</source>
        <translation>&amp;Slideshow</translation>
    </message>
    <message id="RotateLeft">
        <source>Rotate &amp;Left</source>
        <translation>Rotate &amp;Left</translation>
    </message>
    <message id="RotateRight">
        <source>Rotate &amp;Right</source>
        <translation>Rotate &amp;Right</translation>
    </message>
    <message id="Thumbnails">
        <source>&amp;Thumbnails</source>
        <translation>&amp;Thumbnails</translation>
    </message>
    <message id="SortByDate">
        <source>By &amp;Date</source>
        <translation>By &amp;Date</translation>
    </message>
    <message id="SortByName">
        <source>By &amp;Name</source>
        <translation>By &amp;Name</translation>
    </message>
    <message id="SortAscending">
        <source>A&amp;scending</source>
        <translation>A&amp;scending</translation>
    </message>
    <message id="SortDescending">
        <source>D&amp;escending</source>
        <translation>D&amp;escending</translation>
    </message>
    <message id="PictarnHelp">
        <source>Pictarn &amp;Help</source>
        <translation>Pictarn &amp;Help</translation>
    </message>
    <message id="OpenManyTitle">
        <source>Open many photos?</source>
        <translation>Open many photos?</translation>
    </message>
    <message id="OpenManyText" numerus="yes">
        <source>Open %n photos in the image viewer?</source>
        <translation>
            <numerusform>Open %n photo in the image viewer?</numerusform>
            <numerusform>Open %n photos in the image viewer?</numerusform>
        </translation>
    </message>
    <message id="ExportDoneMessage" numerus="yes">
        <source>%n photos exported to %1</source>
        <translation>
            <numerusform>%n photo exported to %1</numerusform>
            <numerusform>%n photos exported to %1</numerusform>
        </translation>
    </message>
    <message id="ShowExportFolder">
        <source>Show Folder</source>
        <translation>Show Folder</translation>
    </message>
    <message id="UnreadableFolderSentence">
        <source>The folder %2 of %1 could not be read%3. Its photos are missing.</source>
        <translation>The folder %2 of %1 could not be read%3. Its photos are missing.</translation>
    </message>
    <message id="UnreadableImageLibrarySentence">
        <source>The image library of %1 could not be read%2. Its photos are missing.</source>
        <translation>The image library of %1 could not be read%2. Its photos are missing.</translation>
    </message>
    <message id="UnreadablePhotosDatabaseSentence">
        <source>The Photos database of %1 could not be read%2. Its photos are missing.</source>
        <translation>The Photos database of %1 could not be read%2. Its photos are missing.</translation>
    </message>
    <message id="UnreadableStoreSentence">
        <source>The photo store %2 of %1 could not be read%3. Its photos are missing.</source>
        <translation>The photo store %2 of %1 could not be read%3. Its photos are missing.</translation>
    </message>
    <message id="UnreadableReasonCutShort">
        <source>the file is cut short</source>
        <translation>the file is cut short</translation>
    </message>
    <message id="UnreadableReasonNotAFile">
        <source>it is not a file</source>
        <translation>it is not a file</translation>
    </message>
    <message id="UnreadableReasonNoAccess">
        <source>it cannot be opened</source>
        <translation>it cannot be opened</translation>
    </message>
    <message id="UnreadableReasonTooLarge">
        <source>the file is too large for a database</source>
        <translation>the file is too large for a database</translation>
    </message>
</context>
</TS>
