// SPDX-License-Identifier: GPL-3.0-or-later

#include "export/ExifDates.h"
#include "export/ExportJob.h"
#include "export/PhotoExport.h"
#include "records/PalmText.h"
#include "browser/ExportNotice.h"
#include "browser/ProgressSheet.h"
#include "browser/UserDefaults.h"
#include "browser/ExportPopUp.h"
#include "export/ExportFormats.h"
#include "browser/SavePanel.h"
#include "tests/browser/ExportFixture.h"
#include "tests/browser/ViewerStandIn.h"
#include "tools/pdbwriter/PdbWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tests/browser/WindowParts.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QStatusBar>
#include <QUrl>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QMainWindow>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QMouseEvent>
#include <QStandardItemModel>

#include <functional>

using namespace pictarn;
using namespace pictarn::testing;

namespace {

// Drives the window's photo export from selection to files on disk and checks what lands there,
// what is remembered and which alerts appear. The usual path is open() to fill and select rows,
// exportSelection() to bring up a panel, confirmPanel() to accept a path and wait for the job,
// then settle() so that panels and alerts finish and are deleted. The recording window listens to
// its save controller and keeps the progress reports and the last summary, and its two hooks let a
// test act while an export runs. The chosen format lives in UserDefaults, so tests that need a
// particular one set it before they export.
const ExportFormats &registry()
{
    return ExportFormats::system();
}

// Positions in the registry's list, and items of the pop-up, which has "Original" first.
const int PNGIndex = registry().indexOf(QByteArrayLiteral("png"));
// The pop-up is one item ahead of the registry because "Original" takes item 0, so a PNG format at
// index 2 is item 3. Tests that use these constants first assert that PNGIndex is not negative;
// with -1 this would be 0 and point at "Original".
const int PNGItem = PNGIndex + 1;

// Reads the stored value as text, so a position left behind as a number would show up as digits
// and fail a comparison with a format name.
QString rememberedFormat()
{
    return UserDefaults::value(UserDefaults::ExportFormat).toString();
}

// Lets the event loop run the panels' endings and delete what they let go.
void settle()
{
    // The order matters: handling the pending events lets closing panels ask for their deletion,
    // and only then are the deletions carried out. processEvents() alone does not run deferred
    // deletes, so they are sent explicitly, for every receiver.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One progress report, comparable as a whole so that a test can check the entire sequence of an
// export in one expectation.
struct Progress {
    int current, total;
    bool saving;
    bool operator==(const Progress &) const = default;
};
// GoogleTest finds this by argument lookup and uses it in failure messages, where {2, 3, true}
// reads "(2/3 saving)". Only templates refer to it, hence maybe_unused.
[[maybe_unused]] void PrintTo(const Progress &p, std::ostream *os)
{
    *os << '(' << p.current << '/' << p.total << (p.saving ? " saving)" : " loading)");
}

// Records the progress reports of the exports a window's save controller runs.
class RecordingController : public BrowserWindow
{
public:
    // The save controller is the context of every connection, so the handlers run in its thread
    // even when a job reports from another one, and the records below need no lock.
    RecordingController()
    {
        QObject::connect(saveController(), &SaveController::exportStarted, saveController(), [this](ExportJob *job) {
            ++started;
            // The hook runs before the progress connection is made, so a test can inspect or
            // cancel a job before its first report is recorded.
            if (onStart)
                onStart(job);
            QObject::connect(job, &ExportJob::progress, saveController(), [this](int done, int total) {
                reports.push_back({done, total, true});
                // Despite its name the hook runs after the report has been stored; what it sees in
                // reports already includes the current one.
                if (beforeReport)
                    beforeReport(done);
            });
        });
        QObject::connect(saveController(), &SaveController::exportFinished, saveController(),
                         [this](const ExportSummary &summary) {
                             // Counts finished exports, cancelled ones included, since a cancelled
                             // export delivers its summary here too.
                             ++hides;
                             last = summary;
                         });
    }
    std::function<void(ExportJob *)> onStart;
    // Receives the number of photos done. Set it to nullptr to switch it off; a hook stays in
    // force for later exports of the same test until then.
    std::function<void(int)> beforeReport;
    std::vector<Progress> reports;
    int started = 0;
    int hides = 0;
    ExportSummary last;
};

// Fixture around one recording window. The helpers look up the panel, sheet and alerts afresh on
// each call, because these come and go during a test.
class Saving : public ExportTest
{
protected:
    // A user whose photos are named `names`, the window set up, and the rows selected.
    void open(const QStringList &names, const QList<int> &rows)
    {
        // The user must be on disk before readUsers() looks for it, and the loads must be over
        // before rows can be selected. The window is shown first because tests ask whether its
        // sheet and status line are visible, which a child of a hidden window never is.
        addLibraryUser(QStringLiteral("Ben"), names);
        controller.window()->show();
        controller.readUsers();
        EXPECT_TRUE(waitForLoads());
        selectRows(controller, rows);
        controller.reports.clear(); // the cache build's
        controller.hides = 0;
    }
    // The photo names in row order.
    QString nameAt(int row) { return partsOf(controller).model()->photoAt(row)->imageName(); }
    // Walks the rows until photoAt() gives null, which marks the end of the list. With duplicate
    // names the first row wins, and -1 means that no photo has the name, so callers check the
    // result before using it as a row.
    int rowNamed(const QString &name)
    {
        for (int row = 0; partsOf(controller).model()->photoAt(row); ++row)
            if (nameAt(row) == name)
                return row;
        return -1;
    }

    // Chooses `path` in the panel on screen and presses its OK button.
    SavePanel *confirmPanel(const QString &path)
    {
        // Returns null when no panel is up, so the caller's ASSERT_TRUE ends the test there. A
        // returned panel need not have closed: accepting a folder in a save panel only opens that
        // folder. The wait also succeeds when accepting started no job, as when an alert asks
        // about existing files first.
        SavePanel *panel = controller.saveController()->currentSavePanel();
        if (!panel)
            return nullptr;
        panel->selectFile(path);
        panel->accept();
        EXPECT_TRUE(finishExport(controller.saveController()));
        return panel;
    }
    // Lets the panels end, and an export they began.
    void settle()
    {
        ::settle();
        // Handling events can itself start an export, for instance after the replace alert was
        // answered, so the job is awaited between two rounds of clean-up. The second round deals
        // with what the end of the job left behind. The inner calls need the :: because this
        // member hides the free function.
        EXPECT_TRUE(finishExport(controller.saveController()));
        ::settle();
    }
    // The sheet is found by its object name and exists before any export starts, so a test may
    // fetch the pointer early and use it inside a hook.
    ProgressSheet *exportSheet() { return controller.window()->findChild<ProgressSheet *>(QStringLiteral("exportProgress")); }
    QMessageBox *alert() { return controller.saveController()->replaceFilesAlert(); }
    QString target(const QString &name) const { return out.path() + QLatin1Char('/') + name; }

    // As a member of the derived fixture it is destroyed before the members of the base fixture,
    // so the window goes before anything the base still holds for it.
    RecordingController controller;
};

// Each kind of panel opens where the last one of its kind was confirmed; the first time,
// and once that folder is gone, in the user's Pictures folder (the home folder without one).
TEST_F(Saving, PanelsRememberTheirLastFolderOneForSavesOneForExports)
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString first = QFileInfo(pictures).isDir() ? pictures : QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    // Builds a throwaway panel just to read the folder it starts in. It is never accepted, so
    // asking does not change what is remembered.
    const auto opensIn = [](SavePanel::Kind kind) { return SavePanel(kind, nullptr).directory().absolutePath(); };
    EXPECT_EQ(opensIn(SavePanel::SaveFile), QDir(first).absolutePath());
    EXPECT_EQ(opensIn(SavePanel::ChooseFolder), QDir(first).absolutePath());
    ASSERT_TRUE(QDir(out.path()).mkpath(QStringLiteral("saved")) && QDir(out.path()).mkpath(QStringLiteral("exported")));

    {
        SavePanel panel(SavePanel::SaveFile, nullptr);
        panel.setRequiredFileType(QStringLiteral("png"), QStringLiteral("PNG"));
        // A save panel remembers the folder that holds the chosen file: accepting saved/Sunset.png
        // makes "saved" the next start. The folder panel below remembers the chosen folder itself,
        // so there "exported" is the start and not its parent.
        panel.selectFile(target(QStringLiteral("saved/Sunset.png")));
        panel.accept();
    }
    EXPECT_EQ(opensIn(SavePanel::SaveFile), target(QStringLiteral("saved")));
    EXPECT_EQ(opensIn(SavePanel::ChooseFolder), QDir(first).absolutePath()) << "a save moved the export panel";
    {
        SavePanel panel(SavePanel::ChooseFolder, nullptr);
        panel.selectFile(target(QStringLiteral("exported")));
        panel.accept();
    }
    EXPECT_EQ(opensIn(SavePanel::ChooseFolder), target(QStringLiteral("exported")));
    EXPECT_EQ(opensIn(SavePanel::SaveFile), target(QStringLiteral("saved")));
    {
        // The panel is moved to another folder before it is rejected, so a panel that stored its
        // folder on any ending would be noticed here.
        SavePanel cancelled(SavePanel::SaveFile, nullptr);
        cancelled.setDirectory(out.path());
        cancelled.reject();
    }
    EXPECT_EQ(opensIn(SavePanel::SaveFile), target(QStringLiteral("saved"))) << "a cancelled panel was remembered";
    // With the remembered folder gone, the start falls back to the first-time choice instead of a
    // path that no longer exists.
    ASSERT_TRUE(QDir(target(QStringLiteral("saved"))).removeRecursively());
    EXPECT_EQ(opensIn(SavePanel::SaveFile), QDir(first).absolutePath());
}

TEST_F(Saving, PopUpHoldsOneEnabledItemPerExporterWithItsText)
{
    QComboBox popUp;
    auto *model = qobject_cast<QStandardItemModel *>(popUp.model());
    // A stale, disabled item is put in first and the pop-up is then prepared twice. Preparing must
    // replace the contents and not append, or the count would exceed the registry's by more than
    // the one "Original" item.
    popUp.addItem(QStringLiteral("old"));
    model->item(0)->setEnabled(false);
    prepareExportPopUpButton(registry(), &popUp);
    prepareExportPopUpButton(registry(), &popUp);
    ASSERT_EQ(popUp.count(), registry().count() + 1);
    EXPECT_EQ(popUp.itemText(0), QStringLiteral("Original"));
    EXPECT_EQ(popUp.itemData(0, Qt::ToolTipRole).toString(), qtTrId("OriginalFormatInfo"));
    EXPECT_EQ(exportFormatAtItem(registry(), 0), &ExportFormat::original());
    for (int i = 0; i < popUp.count(); ++i) {
        const ExportFormat &format = i == 0 ? ExportFormat::original() : registry().at(i - 1);
        EXPECT_EQ(popUp.itemText(i), format.name);
        EXPECT_EQ(popUp.itemData(i, Qt::ToolTipRole).toString(), format.info);
        EXPECT_TRUE(model->item(i)->isEnabled());
        // The items carry no user data, so position is the only link between item and format. The
        // two lines after it check that link both ways: item 3 gives registry entry 2, and that
        // entry's writer format leads back to item 3.
        EXPECT_FALSE(popUp.itemData(i).isValid());
        EXPECT_EQ(exportFormatAtItem(registry(), i)->writerFormat, format.writerFormat);
        EXPECT_EQ(exportFormatItem(registry(), format.writerFormat), i);
    }
    // Both ends out of range give null: count() is one past the last item, and -1 is what a combo
    // box reports when nothing is current.
    EXPECT_FALSE(exportFormatAtItem(registry(), popUp.count()));
    EXPECT_FALSE(exportFormatAtItem(registry(), -1));
}

TEST_F(Saving, FirstSaveChoosesAndRemembersOriginalBeforeThePanelIsConfirmed)
{
    open({QStringLiteral("Sunset"), QStringLiteral("Dog")}, {1});
    controller.saveController()->exportSelection();
    // Opening the panel is enough to store the choice. Nothing has been confirmed yet, and the
    // panel is rejected later without undoing it.
    EXPECT_EQ(rememberedFormat(), QStringLiteral("original"));
    EXPECT_EQ(controller.saveController()->fileFormatPop()->currentIndex(), 0);
    SavePanel *panel = controller.saveController()->currentSavePanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->kind(), SavePanel::SaveFile);
    // The format pop-up sits inside the panel, as checked below, which needs Qt's own dialog; a
    // native one could not hold the widget.
    EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_EQ(panel->requiredFileType(), QStringLiteral("jpg"));
    EXPECT_EQ(panel->defaultSuffix(), QStringLiteral("jpg"));
    EXPECT_TRUE(panel->isAncestorOf(controller.saveController()->fileFormatPop()));
    EXPECT_EQ(QFileInfo(panel->chosenPath()).fileName(), nameAt(1) + QStringLiteral(".jpg"));
    panel->reject();
    // Qt deletes children with their parent, so the pop-up has to be taken out of the panel before
    // the panel is deleted. Using it after this clean-up is what would show that it was not.
    settle();
    EXPECT_FALSE(controller.saveController()->currentSavePanel());
    // The pop-up outlives the panel.
    EXPECT_EQ(controller.saveController()->fileFormatPop()->count(), registry().count() + 1);
}

TEST_F(Saving, AFormatNoLongerWritableShowsOriginalAndStaysRemembered)
{
    open({QStringLiteral("a")}, {});
    UserDefaults::setValue(UserDefaults::ExportFormat, QStringLiteral("no-such-writer"));
    // Even without a selection, and so without a panel, the call brings the pop-up in line with
    // the stored format. That lets this test and the next one check the conversion alone.
    controller.saveController()->exportSelection(); // nothing selected: no panel
    EXPECT_FALSE(controller.saveController()->currentSavePanel());
    EXPECT_EQ(controller.saveController()->fileFormatPop()->currentIndex(), 0);
    // An unknown name is shown as "Original" but not overwritten, so the choice is still there if
    // that writer becomes available again. A number outside the list is treated differently and is
    // replaced.
    EXPECT_EQ(rememberedFormat(), QStringLiteral("no-such-writer"));
}

// An older version remembered the format's position in the list.
TEST_F(Saving, ARememberedPositionBecomesTheNameOfItsFormatOnce)
{
    ASSERT_GE(PNGIndex, 0);
    open({QStringLiteral("a")}, {});
    struct Case {
        qint64 position;
        QString name;  // stored in its place
        int shown;     // pop-up index
    };
    // For a PNG format at registry index 2, the stored number 2 becomes the name "png" and the
    // pop-up shows item 3. The count itself is the first position past the end, so it tests the
    // upper bound exactly.
    const std::vector<Case> cases = {
        // The old list had no "Original": a position names a format of the registry.
        {PNGIndex, QStringLiteral("png"), PNGItem},
        // No format chosen yet, or one outside the list: Original, remembered at once.
        {-1, QStringLiteral("original"), 0},
        {registry().count(), QStringLiteral("original"), 0},
        {999, QStringLiteral("original"), 0},
        {-7, QStringLiteral("original"), 0},
    };
    for (const Case &c : cases) {
        // Each round stores a number again, because the previous round left a name in its place.
        UserDefaults::setValue(UserDefaults::ExportFormat, c.position);
        controller.saveController()->exportSelection();
        EXPECT_EQ(controller.saveController()->fileFormatPop()->currentIndex(), c.shown) << c.position;
        EXPECT_EQ(rememberedFormat(), c.name) << c.position;
    }
}

TEST_F(Saving, ChangingTheFormatIsRememberedEvenWhenThePanelIsCancelled)
{
    ASSERT_GE(PNGIndex, 0);
    open({QStringLiteral("Sunset")}, {0});
    controller.saveController()->exportSelection();
    SavePanel *panel = controller.saveController()->currentSavePanel();
    ASSERT_TRUE(panel);
    // Setting the index from code does not emit activated(), which Qt reserves for the user's
    // choice, so the signal is sent by hand to reach the handler that stores the format and
    // updates the panel.
    controller.saveController()->fileFormatPop()->setCurrentIndex(PNGItem);
    emit controller.saveController()->fileFormatPop()->activated(PNGItem);
    EXPECT_EQ(rememberedFormat(), QStringLiteral("png"));
    EXPECT_EQ(panel->requiredFileType(), QStringLiteral("png"));
    // The proposed name keeps its base and swaps the extension with the format: Sunset.jpg becomes
    // Sunset.png.
    EXPECT_EQ(QFileInfo(panel->chosenPath()).fileName(), QStringLiteral("Sunset.png"));
    panel->reject();
    settle();
    EXPECT_EQ(rememberedFormat(), QStringLiteral("png"));
    EXPECT_TRUE(entriesOf(out.path()).isEmpty());
}

TEST_F(Saving, OnePhotoIsEncodedAgainAndWrittenUnderTheRequiredExtension)
{
    open({QStringLiteral("Sunset"), QStringLiteral("Dog")}, {0});
    UserDefaults::setExportFormat(QByteArrayLiteral("jpeg"));
    const CachedPhotoPtr photo = partsOf(controller).model()->photoAt(0);
    struct Case {
        QString typed;
        QString written;
    };
    // The extension is compared without regard to case, so other.JPG stays as typed. Any other
    // ending counts as part of the name and is not replaced, which is why holiday.png becomes
    // holiday.png.jpg.
    const std::vector<Case> cases = {
        {QStringLiteral("chosen"), QStringLiteral("chosen.jpg")},
        {QStringLiteral("other.JPG"), QStringLiteral("other.JPG")},
        {QStringLiteral("holiday.png"), QStringLiteral("holiday.png.jpg")},
    };
    for (const Case &c : cases) {
        controller.saveController()->exportSelection();
        ASSERT_TRUE(confirmPanel(target(c.typed)));
        settle();
        const QByteArray bytes = readFile(target(c.written));
        QByteArray format;
        EXPECT_EQ(decode(bytes, &format).size(), photo->imageSize()) << c.written.toStdString();
        // The content is checked as well as the name, so a file that merely ends in .jpg would not
        // pass.
        EXPECT_EQ(format, QByteArray("jpeg"));
        // Decoded and encoded again at the highest quality, not copied.
        EXPECT_NE(bytes, photo->jpegData().value());
        // ... and dated: the capture time in EXIF and as the file's modification time.
        EXPECT_EQ(bytes, exportContents(registry().at(registry().jpegIndex()), *photo).bytes);
        EXPECT_EQ(readExifDates(bytes).dateTimeOriginal, exifDateText(dateWithPalmSeconds(photo->captureTime())));
        EXPECT_EQ(QFileInfo(target(c.written)).lastModified(), exportModificationTime(*photo).value());
    }
    EXPECT_EQ(entriesOf(out.path()).size(), 3);
}

TEST_F(Saving, InOriginalOnePhotoKeepsItsJpegDataAndGainsItsDates)
{
    open({QStringLiteral("Sunset"), QStringLiteral("Dog")}, {0});
    const CachedPhotoPtr photo = partsOf(controller).model()->photoAt(0);
    controller.saveController()->exportSelection();
    ASSERT_TRUE(confirmPanel(target(QStringLiteral("kept"))));
    settle();
    const QByteArray bytes = readFile(target(QStringLiteral("kept.jpg")));
    EXPECT_EQ(bytes, exportContents(ExportFormat::original(), *photo).bytes);
    // From its first table on, the stream is untouched; only an EXIF segment came in.
    const QByteArray stream = photo->jpegData().value();
    // FF DB is the JPEG marker of a quantisation table. The search starts at offset 2 to step over
    // the two-byte start-of-image marker, and everything from the table on must be the tail of the
    // written file, byte for byte.
    EXPECT_TRUE(bytes.endsWith(stream.mid(stream.indexOf(QByteArray("\xFF\xDB", 2)))));
    // Leaves at most 2048 bytes for the added dates, so a larger insertion would be noticed.
    EXPECT_LE(bytes.size(), stream.size() + 2048);
    EXPECT_EQ(readExifDates(bytes).dateTimeOriginal, exifDateText(dateWithPalmSeconds(photo->captureTime())));
    EXPECT_EQ(QFileInfo(target(QStringLiteral("kept.jpg"))).lastModified(), exportModificationTime(*photo).value());
    EXPECT_FALSE(controller.saveController()->exportFailuresAlert());
}

TEST_F(Saving, ATypedFolderIsOpenedNotSavedTo)
{
    open({QStringLiteral("Sunset")}, {0});
    ASSERT_TRUE(QDir(out.path()).mkdir(QStringLiteral("sub")));
    controller.saveController()->exportSelection();
    // Accepting an existing folder in a save panel moves into it and leaves the panel open. No job
    // starts, so the helper's wait returns at once and the panel it hands back is still the
    // current one.
    SavePanel *panel = confirmPanel(target(QStringLiteral("sub")));
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->directory().absolutePath(), target(QStringLiteral("sub")));
    EXPECT_EQ(entriesOf(out.path()), QStringList{QStringLiteral("sub")});
    panel->reject();
}

TEST_F(Saving, ACancelledSavePanelWritesNothing)
{
    open({QStringLiteral("Sunset")}, {0});
    controller.saveController()->exportSelection();
    SavePanel *panel = controller.saveController()->currentSavePanel();
    ASSERT_TRUE(panel);
    panel->selectFile(target(QStringLiteral("chosen")));
    // Calls the handler directly with 0, the value of QDialog::Rejected, while a path is already
    // selected. The handler must decide by the result code and not by whether the panel has a
    // path.
    controller.saveController()->saveFileChosen(panel, 0);
    panel->reject();
    EXPECT_TRUE(entriesOf(out.path()).isEmpty());
}

TEST_F(Saving, SeveralPhotosGoIntoTheChosenFolderWithSavingProgress)
{
    open({QStringLiteral("p0"), QStringLiteral("p1"), QStringLiteral("p2")}, {0, 1, 2});
    UserDefaults::setExportFormat(QByteArrayLiteral("png"));
    controller.saveController()->exportSelection();
    SavePanel *panel = controller.saveController()->currentSavePanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->kind(), SavePanel::ChooseFolder);
    EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(panel->isAncestorOf(controller.saveController()->fileFormatView()));
    ASSERT_TRUE(confirmPanel(out.path()));
    EXPECT_EQ(entriesOf(out.path()), (QStringList{QStringLiteral("p0.png"), QStringLiteral("p1.png"), QStringLiteral("p2.png")}));
    for (int row = 0; row < 3; ++row) {
        QByteArray format;
        EXPECT_EQ(decode(readFile(target(nameAt(row) + QStringLiteral(".png"))), &format).size(),
                  partsOf(controller).model()->photoAt(row)->imageSize());
        EXPECT_EQ(format, QByteArray("png"));
    }
    // One report follows each photo, counting from 1, so three photos give 1/3, 2/3 and 3/3 and
    // never 0/3.
    EXPECT_EQ(controller.reports, (std::vector<Progress>{{1, 3, true}, {2, 3, true}, {3, 3, true}}));
    EXPECT_EQ(controller.hides, 1);
    EXPECT_EQ(controller.last.written, 3);
    EXPECT_FALSE(exportSheet()->isVisible());
    EXPECT_FALSE(alert());

    // The status line says so for a while, with a button that opens the folder.
    QStatusBar *status = controller.statusBar();
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->currentMessage(), QStringLiteral("3 photos exported to %1").arg(ExportNotice::folderText(out.path())));
    auto *show = controller.findChild<QPushButton *>(QStringLiteral("showExportFolderButton"));
    ASSERT_TRUE(show);
    EXPECT_TRUE(show->isVisible());
    ViewerStandIn opener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    show->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(opener.opened.size(), 1);
    // Both paths are normalised, since a trailing slash or a redundant part would make equal
    // folders compare unequal.
    EXPECT_EQ(QDir::cleanPath(opener.opened.first().toLocalFile()), QDir::cleanPath(out.path()));
    status->clearMessage();
    EXPECT_FALSE(show->isVisible());
    EXPECT_FALSE(status->isVisible()) << "the status line goes with its message";
}

// The sheet is up, window-modal, while the job writes; the window's own thread does not.
TEST_F(Saving, AFolderExportRunsOffTheWindowsThreadUnderItsSheet)
{
    open({QStringLiteral("p0"), QStringLiteral("p1"), QStringLiteral("p2")}, {0, 1, 2});
    UserDefaults::setExportFormat(QByteArrayLiteral("png"));
    std::vector<bool> sheetUp;
    // Samples the sheet at each report, so the expected three times true shows that it stayed up
    // through the last photo.
    controller.beforeReport = [&](int) { sheetUp.push_back(exportSheet()->isVisible()); };
    controller.onStart = [&](ExportJob *job) {
        EXPECT_EQ(job->photos().size(), 3u);
        EXPECT_EQ(exportSheet()->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(exportSheet()->isVisible());
        // The text names the photo being worked on, not the number finished, so it starts at 1
        // before any report has come.
        EXPECT_EQ(exportSheet()->text(), QStringLiteral("Saving photo 1 of 3…"));
    };
    controller.saveController()->exportSelection();
    SavePanel *panel = controller.saveController()->currentSavePanel();
    ASSERT_TRUE(panel);
    // The panel is accepted by hand because confirmPanel() would wait for the job, and
    // isExporting() has to be checked between the accept and the end of the export.
    panel->selectFile(out.path());
    panel->accept();
    // The call came back before the photos were written: they are written by the job.
    EXPECT_TRUE(controller.saveController()->isExporting());
    ASSERT_TRUE(finishExport(controller.saveController()));
    EXPECT_EQ(sheetUp, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(entriesOf(out.path()).size(), 3);
    EXPECT_FALSE(exportSheet()->isVisible());
}

// Cancel on the export's sheet stops the job: photos not begun are left out, the files
// written stay, complete, and an alert says how many of how many were written.
TEST_F(Saving, CancelStopsAFolderExportAndSaysHowManyWereWritten)
{
    const QStringList names = {QStringLiteral("p0"), QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3"),
                               QStringLiteral("p4")};
    open(names, {0, 1, 2, 3, 4});
    UserDefaults::setExportFormat(QByteArrayLiteral("png"));
    ProgressSheet *sheet = exportSheet();
    // Pressed as the export begins, before any photo is written.
    controller.onStart = [&](ExportJob *) {
        EXPECT_TRUE(sheet->isCancellable());
        ASSERT_TRUE(sheet->cancelButton()->isVisible());
        // The sheet is already up when exportStarted is emitted, so the button can be clicked from
        // the hook. The cancel is then in place before any photo is written, which makes "0 of 5"
        // a certain result.
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    };
    controller.saveController()->exportSelection();
    ASSERT_TRUE(confirmPanel(out.path()));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(entriesOf(out.path()).isEmpty());
    EXPECT_TRUE(controller.last.cancelled);
    QMessageBox *stopped = controller.saveController()->exportStoppedAlert();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(stopped->text().startsWith(QStringLiteral("0 of 5 photos were written"))) << qPrintable(stopped->text());
    // The first alert is closed and cleared away so that the one fetched after the second export
    // can only be the new one.
    stopped->close();
    settle();

    // Pressed while the photos are written: the alert counts the files in the folder.
    controller.onStart = nullptr;
    controller.beforeReport = [&](int done) {
        // The job runs in its own thread and may write more photos before the click is handled.
        // The number of files is therefore not fixed, and the checks below work from what is in
        // the folder.
        if (done == 1)
            QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    };
    ASSERT_TRUE(QDir(out.path()).mkdir(QStringLiteral("half")));
    controller.saveController()->exportSelection();
    ASSERT_TRUE(confirmPanel(target(QStringLiteral("half"))));
    const QStringList written = entriesOf(target(QStringLiteral("half")));
    EXPECT_GE(written.size(), 1);
    // Every file that exists must decode, which shows that cancelling leaves no half-written image
    // behind.
    for (const QString &file : written)
        EXPECT_FALSE(decode(readFile(target(QStringLiteral("half/") + file))).isNull()) << qPrintable(file);
    // If the job finished all five photos before the cancel reached it, nothing was left out, so
    // the alert is expected only for fewer than five.
    if (written.size() < 5) {
        stopped = controller.saveController()->exportStoppedAlert();
        ASSERT_TRUE(stopped);
        EXPECT_TRUE(stopped->text().startsWith(QStringLiteral("%1 of 5 photos were written").arg(written.size())))
            << qPrintable(stopped->text());
        stopped->close();
    }
    settle();

    // The next export runs to its end, with no alert.
    controller.beforeReport = nullptr;
    controller.reports.clear();
    ASSERT_TRUE(QDir(out.path()).mkdir(QStringLiteral("again")));
    controller.saveController()->exportSelection();
    ASSERT_TRUE(confirmPanel(target(QStringLiteral("again"))));
    EXPECT_EQ(controller.reports.size(), 5u);
    EXPECT_EQ(entriesOf(target(QStringLiteral("again"))).size(), 5);
    EXPECT_FALSE(controller.saveController()->exportStoppedAlert());
}

TEST_F(Saving, OneAlertForAllExistingFilesAndItsTwoAnswers)
{
    open({QStringLiteral("p0"), QStringLiteral("p1"), QStringLiteral("p2")}, {0, 1, 2});
    UserDefaults::setExportFormat(QByteArrayLiteral("jpeg"));
    // Only p0 and p2 exist beforehand; p1 is free. That makes it visible whether refusing also
    // holds back a photo that had no conflict.
    for (const QString &name : {QStringLiteral("p0.jpg"), QStringLiteral("p2.jpg")}) {
        QFile file(target(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // Refusing has to come first: it leaves the old files in place, so the second round meets the
    // same conflict. The other way round, the check for the "old" contents would fail.
    for (const bool replace : {false, true}) {
        controller.saveController()->exportSelection();
        ASSERT_TRUE(confirmPanel(out.path()));
        ASSERT_TRUE(alert());
        EXPECT_EQ(alert()->text(), qtTrId("replaceFilesAlertText"));
        EXPECT_EQ(alert()->windowModality(), Qt::WindowModal);
        EXPECT_EQ(alert()->buttons().size(), 2);
        // Replacing is the default button and keeping the files is the escape button, so pressing
        // Escape never overwrites anything.
        QAbstractButton *answer = replace ? alert()->defaultButton() : alert()->escapeButton();
        EXPECT_EQ(answer->text(), qtTrId(replace ? "replaceYes" : "replaceNo"));
        answer->click();
        settle();
        if (!replace) {
            // Refusing cancels the export as a whole: p1 is not written either, and no progress is
            // reported.
            EXPECT_EQ(entriesOf(out.path()), (QStringList{QStringLiteral("p0.jpg"), QStringLiteral("p2.jpg")}));
            EXPECT_EQ(readFile(target(QStringLiteral("p0.jpg"))), QByteArray("old"));
            EXPECT_TRUE(controller.reports.empty());
        } else {
            EXPECT_EQ(entriesOf(out.path()).size(), 3);
            for (const QString &name : {QStringLiteral("p0"), QStringLiteral("p1"), QStringLiteral("p2")})
                EXPECT_FALSE(decode(readFile(target(name + QStringLiteral(".jpg")))).isNull()) << name.toStdString();
        }
    }
}

TEST_F(Saving, AFolderNamedLikeATargetStopsTheWholeExportAndIsNamed)
{
    open({QStringLiteral("p0"), QStringLiteral("p1"), QStringLiteral("p2")}, {0, 1, 2});
    UserDefaults::setExportFormat(QByteArrayLiteral("jpeg"));
    ASSERT_TRUE(QDir(out.path()).mkdir(QStringLiteral("p1.jpg")));
    // The link leads to the folder p1.jpg, so the name p2.jpg is taken by a folder as well once
    // the link is followed. Both must be named in the alert, while p0, whose name is free, is
    // still not written.
    ASSERT_TRUE(QFile::link(out.path() + QStringLiteral("/p1.jpg"), out.path() + QStringLiteral("/p2.jpg")));
    controller.saveController()->exportSelection();
    ASSERT_TRUE(confirmPanel(out.path()));
    settle();
    EXPECT_FALSE(alert());
    EXPECT_EQ(entriesOf(out.path()), (QStringList{QStringLiteral("p1.jpg"), QStringLiteral("p2.jpg")}));
    // The photo must not have been put inside the folder that bears its file name.
    EXPECT_TRUE(QDir(out.path() + QStringLiteral("/p1.jpg")).isEmpty());
    EXPECT_TRUE(controller.reports.empty());
    QMessageBox *failures = controller.saveController()->exportFailuresAlert();
    ASSERT_TRUE(failures);
    EXPECT_EQ(failures->windowModality(), Qt::WindowModal);
    QStringList named = failures->informativeText().split(QLatin1Char('\n'));
    // Sorted so that the comparison does not depend on the order in which the alert lists the
    // photos.
    named.sort();
    EXPECT_EQ(named, (QStringList{qtTrId("ExportFailureLine").arg(QStringLiteral("p1"), qtTrId("ExportFolderInTheWay")),
                                  qtTrId("ExportFailureLine").arg(QStringLiteral("p2"), qtTrId("ExportFolderInTheWay"))}));
}

TEST_F(Saving, TwoPhotosWithTheSameNameWriteTwoFiles)
{
    open({QStringLiteral("twin"), QStringLiteral("twin")}, {0, 1});
    UserDefaults::setExportFormat(QByteArrayLiteral("png"));
    controller.saveController()->exportSelection();
    ASSERT_TRUE(confirmPanel(out.path()));
    EXPECT_FALSE(alert());
    // The first photo keeps its plain name and the second gets " (2)" before the extension. A
    // clash within one selection is settled this way without the replace alert.
    EXPECT_EQ(entriesOf(out.path()), (QStringList{QStringLiteral("twin (2).png"), QStringLiteral("twin.png")}));
    EXPECT_EQ(decode(readFile(target(QStringLiteral("twin.png")))).size(), partsOf(controller).model()->photoAt(0)->imageSize());
    EXPECT_EQ(decode(readFile(target(QStringLiteral("twin (2).png")))).size(), partsOf(controller).model()->photoAt(1)->imageSize());
    // The two photos differ in size, which is what lets the size checks above tell that each file
    // holds its own photo and not the same one twice.
    EXPECT_NE(partsOf(controller).model()->photoAt(0)->imageSize(), partsOf(controller).model()->photoAt(1)->imageSize());
}

TEST_F(Saving, PhotosThatGiveNoFileAreNamedInAnAlert)
{
    // A Photos database photo whose image file holds no stream has no image.
    ASSERT_TRUE(tools::writePhotosDatabase(root.userFolder(QStringLiteral("Ben")) + QStringLiteral("/Photos"), false,
        {QStringLiteral("Unfiled")}, {{QStringLiteral("Lost.jpg"), 3000000000u, 0, makeJpeg(20, 20)}}));
    // Overwrites the photo's image file with an empty database, so the list still has a row for it
    // but there is nothing to decode. This has to follow the call above and come before open()
    // reads the user.
    ASSERT_TRUE(tools::PdbWriter().writeFile(root.userFolder(QStringLiteral("Ben")) + QStringLiteral("/Photos/Lost.PDB")));
    open({QStringLiteral("p0"), QStringLiteral("p1")}, {});
    const int lost = rowNamed(QStringLiteral("Lost"));
    ASSERT_GE(lost, 0);
    selectRows(controller, {lost, rowNamed(QStringLiteral("p0"))});
    controller.saveController()->exportSelection();
    ASSERT_TRUE(confirmPanel(out.path()));
    settle();
    // A photo without an image does not stop the others, unlike a folder in the way of a target,
    // which is found before anything is written.
    EXPECT_EQ(entriesOf(out.path()), QStringList{QStringLiteral("p0.jpg")});
    QMessageBox *failures = controller.saveController()->exportFailuresAlert();
    ASSERT_TRUE(failures);
    EXPECT_EQ(failures->text(), qtTrId("ExportFailedText"));
    EXPECT_EQ(failures->informativeText(), qtTrId("ExportFailureLine").arg(QStringLiteral("Lost"), qtTrId("ExportNoImage")));
    EXPECT_TRUE(controller.statusBar()->currentMessage().isEmpty()) << "no word of success when a photo gave no file";
    failures->close();
    settle();

    // Saved alone, the same.
    selectRows(controller, {lost});
    controller.saveController()->exportSelection();
    ASSERT_TRUE(confirmPanel(target(QStringLiteral("Lost"))));
    settle();
    EXPECT_EQ(entriesOf(out.path()), QStringList{QStringLiteral("p0.jpg")});
    ASSERT_TRUE(controller.saveController()->exportFailuresAlert());
    EXPECT_EQ(controller.saveController()->exportFailuresAlert()->informativeText(),
              qtTrId("ExportFailureLine").arg(QStringLiteral("Lost"), qtTrId("ExportNoImage")));
}

TEST_F(Saving, NamesNeverLeadOutOfTheChosenFolder)
{
    open({QStringLiteral("../up"), QStringLiteral("a/b"), QStringLiteral("..")}, {0, 1, 2});
    UserDefaults::setExportFormat(QByteArrayLiteral("png"));
    // The target is one level below the watched folder, so a name that climbed out with ".." would
    // leave a file beside "inner" and fail the first check.
    const QString inner = out.path() + QStringLiteral("/inner");
    ASSERT_TRUE(QDir().mkdir(inner));
    controller.saveController()->exportSelection();
    ASSERT_TRUE(confirmPanel(inner));
    EXPECT_EQ(entriesOf(out.path()), QStringList{QStringLiteral("inner")});
    // A slash and a leading dot each become an underscore: "../up" gives "_._up" and "a/b" gives
    // "a_b". The name ".." comes down to a single "_", so it still yields a usable file name.
    EXPECT_EQ(entriesOf(inner), (QStringList{QStringLiteral("_._up.png"), QStringLiteral("_.png"), QStringLiteral("a_b.png")}));

    // The save panel proposes the safe name too.
    selectRows(controller, {rowNamed(QStringLiteral("a/b"))});
    controller.saveController()->exportSelection();
    ASSERT_TRUE(controller.saveController()->currentSavePanel());
    EXPECT_EQ(QFileInfo(controller.saveController()->currentSavePanel()->chosenPath()).fileName(), QStringLiteral("a_b.png"));
    controller.saveController()->currentSavePanel()->reject();
}

TEST_F(Saving, NothingIsWrittenIntoTheHotSyncFolders)
{
    open({QStringLiteral("p0"), QStringLiteral("p1")}, {0, 1});
    const QString userFolder = root.userFolder(QStringLiteral("Ben"));
    const QStringList before = entriesOf(userFolder);
    // Covers the user's folder, the folder above it that holds all users, and a folder below it,
    // so the refusal cannot rest on an exact match of one path.
    for (const QString &folder : {userFolder, root.path(), userFolder + QStringLiteral("/Backups")}) {
        controller.saveController()->exportSelection();
        ASSERT_TRUE(confirmPanel(folder));
        settle();
        auto *refusal = controller.window()->findChild<QMessageBox *>(QStringLiteral("hotSyncFolderAlert"));
        ASSERT_TRUE(refusal) << folder.toStdString();
        refusal->close();
        // The alert is looked up by object name, so it has to be deleted before the next round, or
        // the old one could be taken for a new refusal.
        settle();
    }
    EXPECT_EQ(entriesOf(userFolder), before);
    EXPECT_EQ(entriesOf(root.path()), QStringList{QStringLiteral("Ben")});
    EXPECT_TRUE(controller.reports.empty());

    // With a single photo the path names a file and not a folder, which takes the save panel's
    // route; it must be refused there too.
    selectRows(controller, {0});
    controller.saveController()->exportSelection();
    ASSERT_TRUE(confirmPanel(userFolder + QStringLiteral("/saved")));
    settle();
    EXPECT_EQ(entriesOf(userFolder), before);
}

} // namespace

namespace {

// Copies of one photo in a folder export: with the panel's box checked each is written once,
// and an alert says how many were left out; the save panel of one photo has no such box.
TEST_F(Saving, AFolderExportCanWriteEachPhotoOnce)
{
    // Sets up its own user instead of calling open(), which would add a library user with other
    // photos.
    addFileUser(QStringLiteral("Ben"), {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")});
    controller.window()->show();
    controller.readUsers();
    ASSERT_TRUE(waitForLoads());
    selectRows(controller, {0});
    controller.saveController()->exportSelection();
    // isHidden() tells whether the box itself was hidden, independent of whether the panel around
    // it is on screen.
    EXPECT_TRUE(controller.saveController()->skipDuplicatesBox()->isHidden());
    controller.saveController()->currentSavePanel()->reject();
    settle();

    selectRows(controller, {0, 1, 2});
    controller.saveController()->exportSelection();
    QCheckBox *box = controller.saveController()->skipDuplicatesBox();
    ASSERT_FALSE(box->isHidden());
    // The box is set while the panel is up, after exportSelection() has prepared it and before the
    // panel is accepted.
    box->setChecked(true);
    ASSERT_TRUE(confirmPanel(out.path()));
    settle();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 1);
    // Of three identical photos one is written, so two count as duplicates, and the alert must
    // give that same number.
    EXPECT_EQ(controller.last.duplicates, 2);
    QMessageBox *report = controller.saveController()->duplicatesSkippedAlert();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->text().contains(QStringLiteral("2 photos"))) << report->text().toStdString();
}

} // namespace
