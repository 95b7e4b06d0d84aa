// SPDX-License-Identifier: GPL-3.0-or-later

// The browser window's list with 20,000 photos: choosing a category, sorting and selecting
// rows, each timed on the real widgets (offscreen), and how many rows a repaint draws.
//
//   QT_QPA_PLATFORM=offscreen list_bench [--photos N]

#include "browser/BrowserWindow.h"
#include "browser/PhotoListModel.h"
#include "browser/PhotoSelection.h"
#include "browser/SaveController.h"
#include "browser/TransferController.h"
#include "browser/PhotosTableView.h"
#include "browser/CachedPhotoCell.h"
#include "browser/PhotoGrid.h"
#include "browser/ThumbnailLoader.h"
#include "browser/ViewerActions.h"
#include "presentation/Translations.h"
#include "tools/sampledata/SampleData.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QListView>
#include <QScrollBar>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace pictarn;

namespace {

// Counts the rows the table asks its delegate to paint.
class CountingCell : public CachedPhotoCell
{
public:
    using CachedPhotoCell::CachedPhotoCell;
    // The delegate is installed for column 0 alone, so one call stands for one row. The function
    // has to be const to override the base, which is why the counter is mutable.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++painted;
        CachedPhotoCell::paint(painter, option, index);
    }
    mutable int painted = 0;
};

// Runs the events that f left behind before it reads the clock, so that posted layout and paint
// work counts towards the operation that caused it.
template <typename F>
double milliseconds(F &&f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to run before QApplication is created, since the platform plugin is chosen there. A
    // platform set by the caller is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // Moves the standard paths to test locations, away from the user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    installTranslations(QLocale(QLocale::English));
    int count = 20000;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2)
        if (args[i] == QLatin1String("--photos"))
            count = args[i + 1].toInt();

    QTemporaryDir root;
    std::vector<QByteArray> pictures;
    // A hundred pictures serve all the photos in turn, so set-up does not encode one per photo;
    // the copies share their bytes.
    for (int i = 0; i < 100; ++i)
        pictures.push_back(tools::encodeJpeg(tools::samplePicture(160, 120, quint32(i)), 80));
    std::vector<tools::SamplePhoto> photos;
    // Multiplying by a prime and taking the remainder scatters names and dates without repeats, so
    // the sorts have real work to do. With 20,000 photos the names run 00000, 07919, 15838, 03757,
    // while the dates follow another order.
    for (int i = 0; i < count; ++i)
        photos.push_back({QStringLiteral("Photo %1").arg((i * 7919) % count, 5, 10, QLatin1Char('0')),
                          3000000000u + quint32((i * 104729) % count) * 60, quint8(i % 4), pictures[size_t(i) % pictures.size()]});
    if (!tools::writeImageLibrary(root.filePath(QStringLiteral("Bench/Backups")),
                                  {QStringLiteral("Unfiled"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, photos))
        return 1;
    photos.clear();
    ::setenv("PICTARN_HOTSYNC_ROOT", qPrintable(root.path()), 1);

    BrowserWindow controller;
    // A view does not take ownership of its delegate; the photo list is given as the parent so
    // that it deletes the cell.
    auto *cell = new CountingCell(controller.photosList());
    controller.photosList()->setItemDelegateForColumn(0, cell);
    controller.window()->resize(900, 700);
    controller.window()->show();
    QElapsedTimer timer;
    // Starts after the window is shown, so the set-up time covers reading the users and loading
    // the photos, but not creating the window.
    timer.start();
    controller.readUsers();
    // The photos load on a thread of their own; the list is measured once they are in.
    PhotoSession *session = controller.findChild<PhotoSession *>();
    // The signal is connected before the check, and the loop is entered only while a load is
    // running. Without the check, a load that had already ended would leave exec waiting for a
    // signal that was already sent.
    QEventLoop loading;
    QObject::connect(session, &PhotoSession::loadFinished, &loading, &QEventLoop::quit);
    if (session->isLoading())
        loading.exec();
    const double setUp = timer.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();

    QComboBox *categories = controller.findChild<QComboBox *>(QStringLiteral("categoryList"));
    PhotoListModel *model = controller.findChild<PhotoListModel *>(QStringLiteral("photoListModel"));
    // What the user does: picks a category, clicks the header, picks a sort key.
    const auto chooseCategory = [categories](int index) {
        // Setting the index from code does not emit activated, which Qt sends only for a user's
        // choice, so it is emitted by hand.
        categories->setCurrentIndex(index);
        emit categories->activated(index);
    };
    QHeaderView *listHeader = controller.photosList()->horizontalHeader();
    const auto clickHeader = [listHeader] { emit listHeader->sectionClicked(0); };
    ViewerActions *viewer = controller.findChild<ViewerActions *>(QStringLiteral("viewerActions"));
    const auto sortBy = [viewer](int key) { (key != 0 ? viewer->sortByNameAction() : viewer->sortByDateAction())->trigger(); };
    // With --profile N the list operations run N more times, for a profiler.
    const int profileRounds = args.contains(QStringLiteral("--profile")) ? args.value(args.indexOf(QStringLiteral("--profile")) + 1).toInt() : 0;
    // Alternates the category and the sort key, so that each round changes the list again.
    for (int round = 0; round < profileRounds; ++round) {
        chooseCategory(round % 2 ? 0 : 2);
        clickHeader();
        sortBy(round % 2);
        controller.photosList()->selectRow(round * 37 % count);
        QCoreApplication::processEvents();
    }
    // The measurements build on each other: each starts from the category, order and selection the
    // one before it left, so changing their order changes what is measured.
    const double category = milliseconds([&] { chooseCategory(2); });
    const double all = milliseconds([&] { chooseCategory(0); });
    const double header = milliseconds([&] { clickHeader(); });
    const double byName = milliseconds([&] { sortBy(1); });
    // Calls the model directly instead of triggering the action, with the direction it already
    // has, to separate the model's share from the rest.
    const double resortByName = milliseconds([&] { model->setSortOrder(SortKey::Name, model->order().direction); });
    const double byDate = milliseconds([&] { sortBy(0); });
    const double select = milliseconds([&] { controller.photosList()->selectRow(count / 2); });
    const double selectAll = milliseconds([&] { controller.photosList()->selectAll(); });
    // Clears what the earlier steps painted. repaint draws at once, unlike update, so the counter
    // is complete on the next line.
    cell->painted = 0;
    controller.photosList()->viewport()->repaint();
    const int paintedRows = cell->painted;

    std::printf("%d photos in the list (window set-up with the build: %.0f ms)\n", model->rowCount(), setUp);
    std::printf("choose a category        %7.2f ms\n", category);
    std::printf("choose All Categories    %7.2f ms\n", all);
    std::printf("header click (re-sort)   %7.2f ms\n", header);
    std::printf("sort by name             %7.2f ms\n", byName);
    std::printf("  (the sort alone        %7.2f ms)\n", resortByName);
    std::printf("sort by date             %7.2f ms\n", byDate);
    std::printf("select a row             %7.2f ms\n", select);
    std::printf("select all               %7.2f ms\n", selectAll);
    std::printf("rows drawn by a repaint  %7d\n", paintedRows);

    // The thumbnail grid at 256 pixels over the same rows: a screenful painted once its
    // thumbnails are decoded, and a scroll to photos not decoded yet (the GUI thread only
    // queues their decodes).
    PhotoGrid grid;
    // The grid shares the table's model and selection, so it starts with the rows as sorted above
    // and with every row selected.
    grid.setModel(model, controller.photosList()->selectionModel());
    grid.setThumbnailSize(256);
    grid.resize(1600, 1000);
    grid.show();
    QCoreApplication::processEvents();
    // A repaint asks for the thumbnails it lacks, waitForDone lets the decodes finish, and
    // processEvents delivers what they posted. This repeats until nothing is pending, but at most
    // 50 times, so it cannot hang.
    for (int round = 0; round < 50; ++round) {
        grid.view()->viewport()->repaint();
        grid.loader()->waitForDone();
        QCoreApplication::processEvents();
        if (grid.loader()->pendingCount() == 0)
            break;
    }
    // One paint is short, so the mean of 20 is taken. Each repaint is drawn separately, where
    // update calls would be merged into one.
    constexpr int Paints = 20;
    const double decodedPaint = milliseconds([&] {
        for (int i = 0; i < Paints; ++i)
            grid.view()->viewport()->repaint();
    }) / Paints;
    QScrollBar *scroll = grid.view()->verticalScrollBar();
    const double scrollPaint = milliseconds([&] {
        // Moves by one viewport height, which brings the next screenful into view.
        scroll->setValue(scroll->value() + grid.view()->viewport()->height());
        grid.view()->viewport()->repaint();
    });
    // Read before waitForDone, which would empty the queue.
    const int queued = grid.loader()->pendingCount();
    grid.loader()->waitForDone();
    constexpr double FrameBudget = 16.0;
    // The second figure is the share of one frame: 8 ms prints as 0.50, and above 1 the paint
    // misses the frame.
    std::printf("grid, 256 px, 1600 x 1000: a screenful painted %7.2f ms (%.2f of a 16 ms frame)\n", decodedPaint,
                decodedPaint / FrameBudget);
    std::printf("grid scrolled to undecoded photos      %7.2f ms (%.2f of a frame; %d decodes queued)\n", scrollPaint,
                scrollPaint / FrameBudget, queued);
    return 0;
}
