// SPDX-License-Identifier: GPL-3.0-or-later

// pictarn-cli: the photo cache and the HotSync users from a terminal.

#include "cache/OrderedParallel.h"
#include "cache/PhotoCache.h"
#include "session/PhotoSession.h"
#include "cache/PhotoOrder.h"
#include "cache/PhotoStorage.h"
#include "cli/ExportCommand.h"
#include "cli/PhotoListing.h"
#include "cli/TerminalProgress.h"
#include "cli/TerminalText.h"
#include "export/ExportFormat.h"
#include "export/PhotoExport.h"
#include "hotsync/HSManager.h"
#include "presentation/Translations.h"
#include "records/DecoderMemory.h"
#include "records/PalmText.h"
#include "records/PathUtils.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, Clang through __has_feature, so both are
// asked.
#define PICTARN_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define PICTARN_LEAK_CHECKED 1
#endif
#endif

using namespace pictarn;
using pictarn::cli::TerminalProgress;
using pictarn::cli::terminalText;

namespace {

// Lists HotSync users, lists a user's photos or exports them, and tells by the exit status how
// that went. main checks the general options, fixes the HotSync root and the decoder's memory
// limit, and only then asks for the shared manager and runs one command. Listing and exporting
// photos both load a user through a PhotoSession into a LoadedPhotos, whose status ends the
// command early when it is not 0. Results go to standard output, messages and the progress bar to
// standard error.
constexpr int ExitUsage = 2;
constexpr int ExitNotFound = 3;
// A user's folder, a store or a folder of photos exists but could not be read as a whole.
constexpr int ExitUnreadable = 1;

QTextStream &out()
{
    // Made at the first use and buffered: text stays here until a flush, so each command flushes
    // before it writes messages about the same photos to the error stream.
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

struct User {
    quint32 id = 0;
    QString name;
};

QList<User> hotsyncUsers(const HSManager &manager)
{
    QList<User> users;
    const int count = manager.countUsers();
    for (int i = 0; i < count; ++i) {
        const quint32 id = manager.getUserID(i);
        const std::optional<QString> name = manager.getUserNameByID(id);
        // An index whose ID has no name is left out, so the list can be shorter than countUsers().
        if (name)
            users.append({id, *name});
    }
    return users;
}

// A user by the name `users` shows (in either Unicode normalisation) or by user ID.
std::optional<User> findUser(const QList<User> &users, const QString &nameOrID)
{
    // An exact match is looked for among all users before a looser one, so two names that differ
    // only in their normalisation can both be chosen.
    for (const User &user : users)
        if (user.name == nameOrID)
            return user;
    // An accented letter can be one code point or a letter with a combining accent; composing both
    // sides makes the two equal.
    const QString composed = nameOrID.normalized(QString::NormalizationForm_C);
    for (const User &user : users)
        if (user.name.normalized(QString::NormalizationForm_C) == composed)
            return user;
    bool isNumber = false;
    // IDs come last, so a user whose name is "1234" is found before another user with the ID 1234.
    // Text that is no unsigned 32-bit number clears isNumber, and the search ends without a user.
    const quint32 id = nameOrID.toUInt(&isNumber);
    if (isNumber)
        for (const User &user : users)
            if (user.id == id)
                return user;
    return std::nullopt;
}

// One field of a tab-separated line: tabs and line breaks inside it would split the line,
// and other control characters are shown escaped.
QString field(QString text)
{
    // Has to come before terminalText, which would turn a tab into \x09 and not into a space. A
    // carriage return is left to it and shows as \x0d.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return terminalText(text);
}

// What exists but could not be read as a whole, one line each on the error stream.
void reportUnreadable(const QStringList &unreadable)
{
    for (const QString &text : unreadable)
        err() << "pictarn-cli: cannot read " << terminalText(text) << '\n';
}

// One JSON document: the listing as an array of objects.
void writeJson(const QJsonArray &array)
{
    // Escapes the finished document: the bytes concerned can occur only inside strings, so its
    // structure stays as it is.
    out() << cli::terminalJson(QJsonDocument(array).toJson(QJsonDocument::Indented));
    out().flush();
}

int runUsers(const HSManager &manager, bool json)
{
    const QString root = manager.usersRoot();
    // A root that does not exist is no error and lists no users. One that exists but cannot be
    // read is reported, so that it is not taken for an empty one.
    if (pathKind(root) != PathKind::Missing && !isReadableFolder(root)) {
        reportUnreadable({unreadableFolderText(root)});
        return ExitUnreadable;
    }
    int status = 0;
    QJsonArray users;
    for (const User &user : hotsyncUsers(manager)) {
        QStringList unreadable;
        const quint32 count = countPhotosForUser(manager, user.id, &unreadable);
        if (json) {
            users.append(cli::userJson(user.id, user.name, int(count)));
        } else {
            out() << user.id << '\t' << field(user.name) << '\t' << count << '\n';
            // Flushed for each user, so that a line appears as soon as its photos are counted and
            // ahead of the messages about that user.
            out().flush();
        }
        reportUnreadable(unreadable);
        // One unreadable user sets the exit status, but the users after it are still listed.
        if (!unreadable.isEmpty())
            status = ExitUnreadable;
    }
    // Written once after the loop, since the output has to be a single document; with no users it
    // is an empty array.
    if (json)
        writeJson(users);
    return status;
}

// The user's photos of the chosen category, built into a cache and sorted as asked.
struct LoadedPhotos {
    int status = 0; // non-zero: the command ends with it
    PhotoList photos;
    // Counted over the whole user, even when a category was chosen, because the session is not
    // told the category.
    int invalid = 0;
    QStringList unreadable; // what could not be read as a whole
    PhotoList unshown;      // of the chosen category: bytes that give no image, never listed
    // The invalid photos less those whose bytes are at hand: 5 invalid with 3 of them unshown
    // leaves 2. Stays 0 when a category was chosen.
    int withoutBytes = 0;   // of the user's count: nothing of them could be read
};

// How the photos of a user are loaded: checked once for all the users a command reads.
struct LoadOptions {
    PhotoOrder order;
    int jobs = 1;
};

std::optional<LoadOptions> loadOptions(const QCommandLineParser &parser)
{
    LoadOptions options;
    const QString sortKey = parser.value(QStringLiteral("sort"));
    if (sortKey != QLatin1String("date") && sortKey != QLatin1String("name")) {
        err() << "pictarn-cli: --sort takes date or name, not \"" << sortKey << "\"\n";
        return std::nullopt;
    }
    // Starts as true because toInt() sets it only when --jobs was given; the default number needs
    // no check.
    bool jobsOk = true;
    options.jobs = parser.isSet(QStringLiteral("jobs")) ? parser.value(QStringLiteral("jobs")).toInt(&jobsOk) : defaultJobs();
    if (!jobsOk || options.jobs < 1) {
        err() << "pictarn-cli: --jobs takes a number of 1 or more\n";
        return std::nullopt;
    }
    // Left unset, the order takes photos of every category. loadUserPhotos tests the same field to
    // decide whether photos without bytes can be counted.
    if (parser.isSet(QStringLiteral("category")))
        options.order.category = parser.value(QStringLiteral("category"));
    options.order.key = sortKey == QLatin1String("name") ? SortKey::Name : SortKey::CaptureDate;
    options.order.direction = parser.isSet(QStringLiteral("ascending")) ? Qt::AscendingOrder : Qt::DescendingOrder;
    return options;
}

// Runs an asynchronous load to its end and copies the results out of the session before it is
// destroyed. The pointer handed to the session has a deleter that does nothing, because the
// manager belongs to the caller and must outlive this call.
LoadedPhotos loadUserPhotos(const HSManager &manager, const User &user, const LoadOptions &options)
{
    // The window's session, loaded to its end: the same stores, order and counts.
    PhotoSession session(std::shared_ptr<const UserDirectory>(&manager, [](const UserDirectory *) {}));
    session.setJobs(options.jobs);
    TerminalProgress progress(stderr);
    // Only the bar needs the expected count, so the users are not read for it when nothing is
    // drawn.
    if (progress.isShown())
        session.readUsers(user.id); // the count the bar fills up to
    QObject::connect(&session, &PhotoSession::loadProgress, &session,
                     [&](int processed, int expected) { progress.showCacheProgress(processed, expected, false); });
    QEventLoop loading;
    // Connected before the load starts, so that its end cannot be missed.
    QObject::connect(&session, &PhotoSession::loadFinished, &loading, &QEventLoop::quit);
    session.chooseUser(user.id);
    // A load that already ended inside chooseUser has sent its signal. Entering the loop then
    // would wait for a quit that does not come again.
    if (session.isLoading())
        loading.exec();
    // Clears the bar's line before the callers print anything to the terminal.
    progress.hideCacheProgress();

    LoadedPhotos loaded;
    loaded.invalid = session.lastLoad().invalid;
    loaded.unreadable = session.lastLoad().unreadable;
    // The session may have no photos to give; the list then stays empty.
    if (session.photos())
        loaded.photos = orderedPhotos(*session.photos(), options.order);
    // Filtered and sorted with the same options, so an export of one category takes only that
    // category's unshown photos.
    loaded.unshown = orderedPhotos(session.unshownPhotos(), options.order);
    // Which category a photo that could not be read belongs to is not known.
    if (!options.order.category)
        loaded.withoutBytes = std::max(0, loaded.invalid - int(session.unshownPhotos().size()));
    return loaded;
}

LoadedPhotos loadPhotos(const HSManager &manager, const QCommandLineParser &parser, const char *command)
{
    LoadedPhotos loaded;
    if (!parser.isSet(QStringLiteral("user"))) {
        err() << "pictarn-cli: " << command << " needs --user NAME|ID\n";
        loaded.status = ExitUsage;
        return loaded;
    }
    // Options are checked before the user is looked up, so a wrong --sort ends as a usage error
    // even when the user does not exist either.
    const std::optional<LoadOptions> options = loadOptions(parser);
    if (!options) {
        loaded.status = ExitUsage;
        return loaded;
    }
    const std::optional<User> user = findUser(hotsyncUsers(manager), parser.value(QStringLiteral("user")));
    if (!user) {
        err() << "pictarn-cli: no HotSync user \"" << terminalText(parser.value(QStringLiteral("user"))) << "\"\n";
        loaded.status = ExitNotFound;
        return loaded;
    }
    return loadUserPhotos(manager, *user, *options);
}

int runPhotos(const HSManager &manager, const QCommandLineParser &parser)
{
    const LoadedPhotos loaded = loadPhotos(manager, parser, "photos");
    if (loaded.status != 0)
        return loaded.status;
    const PhotoList &photos = loaded.photos;
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray array;
        for (const CachedPhotoPtr &photo : photos)
            array.append(cli::photoJson(*photo));
        writeJson(array);
    } else {
        // The column names are printed even when there are no photos; the JSON form carries its
        // names in each object.
        out() << "name\tcategory\tcaptured\tsize\twidth\theight\tstore\n";
        for (const CachedPhotoPtr &photo : photos) {
            const QSize size = photo->imageSize();
            out() << field(photo->imageName()) << '\t' << field(photo->category()) << '\t' << cli::captureText(*photo)
                  << '\t' << photo->jpegSize() << '\t' << std::max(0, size.width()) << '\t'
                  << std::max(0, size.height()) << '\t' << cli::storeName(photo->store()) << '\n';
        }
    }
    out().flush();
    reportUnreadable(loaded.unreadable);
    err() << "unreadable photos: " << loaded.invalid << '\n';
    // Single photos that could not be read are only counted on the error stream. The status
    // changes when a store or folder could not be read as a whole.
    return loaded.unreadable.isEmpty() ? 0 : ExitUnreadable;
}

std::optional<cli::ExportOptions> exportOptions(const HSManager &manager, const QCommandLineParser &parser)
{
    if (!parser.isSet(QStringLiteral("to"))) {
        err() << "pictarn-cli: export needs --to DIR\n";
        return std::nullopt;
    }
    // The parser supplies "original" when the option is not given, so an empty text here was typed
    // by the user and is refused.
    const QString names = parser.value(QStringLiteral("names"));
    if (names != QLatin1String("original") && names != QLatin1String("date")) {
        err() << "pictarn-cli: --names takes original or date, not \"" << names << "\"\n";
        return std::nullopt;
    }
    cli::ExportOptions options;
    options.folder = parser.value(QStringLiteral("to"));
    options.format = parser.value(QStringLiteral("format"));
    options.dateNames = names == QLatin1String("date");
    options.overwrite = parser.isSet(QStringLiteral("overwrite"));
    // Made once for the command; copies of the options share it, which lets duplicates be found
    // across users.
    if (parser.isSet(QStringLiteral("skip-duplicates")))
        options.duplicates = std::make_shared<ExportedContents>();
    // Not checked here: runExport and runExportAllUsers both pass through loadOptions, which
    // refuses a bad number, before a job is given this one.
    options.jobs = parser.isSet(QStringLiteral("jobs")) ? parser.value(QStringLiteral("jobs")).toInt() : defaultJobs();
    // Lets openExportTarget refuse a target inside the folders the photos are read from.
    options.hotsyncRoot = manager.usersRoot();
    return options;
}

// What an export writes: the listed photos in their order, then those that cannot be shown.
PhotoList exportedPhotos(const LoadedPhotos &loaded)
{
    // Photos that give no image still have bytes to save, so the export takes them although the
    // listing leaves them out.
    PhotoList photos = loaded.photos;
    photos.insert(photos.end(), loaded.unshown.begin(), loaded.unshown.end());
    return photos;
}

// Every user's photos, each user in a sub-folder named after the user; one user's cache at a time.
int runExportAllUsers(const HSManager &manager, const QCommandLineParser &parser, const cli::ExportOptions &options)
{
    if (parser.isSet(QStringLiteral("user"))) {
        err() << "pictarn-cli: --all-users and --user exclude each other\n";
        return ExitUsage;
    }
    const std::optional<LoadOptions> load = loadOptions(parser);
    if (!load)
        return ExitUsage;
    // Opened before any user is loaded, so that a bad format or folder ends the command at once
    // and not after a long load.
    const std::optional<cli::ExportTarget> target = cli::openExportTarget(options, err());
    if (!target)
        return ExitUsage;
    const QList<User> users = hotsyncUsers(manager);
    QList<ExportFileName> folderNames;
    // Two user names can become the same once they are made fit for a path, so the names are made
    // unique together, before the loop. folders[i] must stay the folder of users[i]. The empty
    // second part means a name without an extension.
    for (const User &user : users)
        folderNames.append({safePathComponent(user.name), QString()});
    const QStringList folders = uniqueFileNames(folderNames);
    ExportSummary total;
    int invalid = 0;
    QStringList unreadable;
    for (qsizetype i = 0; i < users.size(); ++i) {
        // Lives for one turn of the loop, so a user's photos are released before the next user is
        // loaded.
        const LoadedPhotos loaded = loadUserPhotos(manager, users[i], *load);
        invalid += loaded.invalid;
        unreadable += loaded.unreadable;
        QString error;
        std::shared_ptr<const ExportFolder> folder = target->folder->subfolder(folders[i], &error);
        ExportSummary summary;
        const PhotoList photos = exportedPhotos(loaded);
        if (folder) {
            summary = cli::writePhotos(photos, *target->format, std::move(folder), options, err());
        } else {
            // Without a folder nothing of this user is written: with 12 photos, both counts become
            // 12. The export goes on with the next user, and the failures still reach the total
            // and the exit status.
            summary.photos = summary.failed = int(photos.size());
            err() << "pictarn-cli: cannot make the folder \"" << terminalText(target->folder->pathOf(folders[i])) << "\": " << error << '\n';
        }
        // Added before the line is printed and before the total takes the summary, so that both
        // include these photos.
        summary.addUnreadable(loaded.withoutBytes);
        out() << field(users[i].name) << ": "
              << cli::summaryLine(summary, target->format->name, target->folder->pathOf(folders[i])) << '\n';
        total += summary;
    }
    out() << "all users: " << cli::summaryLine(total, target->format->name, target->folder->path()) << '\n';
    out().flush();
    reportUnreadable(unreadable);
    err() << "unreadable photos: " << invalid << '\n';
    // A store that could not be read makes the status 1 even if every photo that was found has its
    // file, since the export may lack others.
    return cli::leftSomethingBehind(total) || !unreadable.isEmpty() ? ExitUnreadable : 0;
}

int runExport(const HSManager &manager, const QCommandLineParser &parser)
{
    const std::optional<cli::ExportOptions> options = exportOptions(manager, parser);
    if (!options)
        return ExitUsage;
    // Branches off before loadPhotos, which would insist on --user.
    if (parser.isSet(QStringLiteral("all-users")))
        return runExportAllUsers(manager, parser, *options);
    const LoadedPhotos loaded = loadPhotos(manager, parser, "export");
    if (loaded.status != 0)
        return loaded.status;
    // Returns 0, 1 or 2. The folder is opened only in here, after the user's photos are loaded.
    const int status = cli::exportPhotos(exportedPhotos(loaded), loaded.withoutBytes, *options, out(), err());
    out().flush();
    reportUnreadable(loaded.unreadable);
    err() << "unreadable photos: " << loaded.invalid << '\n';
    if (status == 2)
        return ExitUsage;
    // Only a success is changed: an unreadable store or folder turns 0 into 1, and a status of 1
    // stays.
    return status == 0 && !loaded.unreadable.isEmpty() ? ExitUnreadable : status;
}

// Everything is written: the process ends without taking apart a cache of thousands of
// photos piece by piece, which took longer than printing them. Sanitizer builds end
// normally, so that their leak check still runs.
int leaveWithoutTeardown(int status)
{
    // _exit runs no destructors and flushes no stdio buffers. The two streams therefore hand their
    // text on first, and fflush then empties every open stdio stream; the other way round, text
    // could be lost.
    out().flush();
    err().flush();
    std::fflush(nullptr);
#if defined(PICTARN_LEAK_CHECKED)
    return status;
#else
    ::_exit(status);
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Pictarn"));
    QCoreApplication::setApplicationName(QStringLiteral("pictarn-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PICTARN_VERSION));
    // Comes after the application object, which holds the installed translators.
    installTranslations();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Lists the HotSync users and the photos found in their HotSync folders.\n\n"
        "Commands:\n"
        "  users    one line per user: user ID, name, photo count\n"
        "  photos   one line per photo of a user: name, category, capture time,\n"
        "           size in bytes, width, height, store\n"
        "           (with --json, one JSON array of objects instead)\n"
        "  export   writes every photo of a user (or of one category, or of every\n"
        "           user with --all-users) into a folder, dated with its capture time\n\n"
        "Control characters in names (ESC, BEL, CR, DEL, ...) are shown as \\xHH,\n"
        "their code in hex; tabs and line breaks in a field become spaces."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("users, photos or export"));
    parser.addOptions({
        {QStringLiteral("root"), QStringLiteral("The HotSync users root: the folder that holds the user folders."),
         QStringLiteral("dir")},
        {QStringLiteral("user"), QStringLiteral("The user, by name or user ID."), QStringLiteral("name|id")},
        {QStringLiteral("category"), QStringLiteral("Only the photos of this category."), QStringLiteral("name")},
        {QStringLiteral("sort"), QStringLiteral("Sort by capture date (the default) or by name."),
         QStringLiteral("date|name"), QStringLiteral("date")},
        {QStringLiteral("json"), QStringLiteral("users, photos: one JSON array of objects instead of tab-separated lines.")},
        {QStringLiteral("ascending"), QStringLiteral("Oldest or A first instead of newest or Z first.")},
        {QStringLiteral("jobs"), QStringLiteral("Decode this many photos at once (default: the cores, at most 8)."),
         QStringLiteral("n")},
        {QStringLiteral("decoder-memory"),
         QStringLiteral("The memory all decodes may use at once, in megabytes (default: 256). A photo that needs more is "
                        "unreadable."),
         QStringLiteral("mb")},
        {QStringLiteral("to"), QStringLiteral("export: the folder to write the photos into."), QStringLiteral("dir")},
        {QStringLiteral("format"),
         QStringLiteral("export: original (the photos' own bytes, the default) or an image format by extension (jpg, png, tif, ...)."),
         QStringLiteral("ext"), QStringLiteral("original")},
        {QStringLiteral("all-users"), QStringLiteral("export: every user's photos, each user in a folder of its own.")},
        {QStringLiteral("names"), QStringLiteral("export: name files after the photo (original) or its capture time (date)."),
         QStringLiteral("original|date"), QStringLiteral("original")},
        {QStringLiteral("overwrite"), QStringLiteral("export: replace files that are already in the folder.")},
        {QStringLiteral("skip-duplicates"),
         QStringLiteral("export: write a photo whose bytes equal one already written in this export only once.")},
    });
    // parse() reports errors and leaves the rest to the caller, whereas process() would end the
    // program itself with a status of its own. This is why help and version are answered by hand
    // below.
    if (!parser.parse(QCoreApplication::arguments())) {
        err() << "pictarn-cli: " << parser.errorText() << "\nTry pictarn-cli --help.\n";
        return ExitUsage;
    }
    // Answered before the command is checked, so that --help works without one.
    if (parser.isSet(QStringLiteral("help"))) {
        out() << parser.helpText();
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out() << "pictarn-cli " << PICTARN_VERSION << '\n';
        return 0;
    }
    const QStringList args = parser.positionalArguments();
    if (args.size() != 1 || (args[0] != QLatin1String("users") && args[0] != QLatin1String("photos")
                             && args[0] != QLatin1String("export"))) {
        err() << "pictarn-cli: give one command, users, photos or export.\nTry pictarn-cli --help.\n";
        return ExitUsage;
    }
    if (parser.isSet(QStringLiteral("root"))) {
        const QString root = parser.value(QStringLiteral("root"));
        if (!QFileInfo(root).isDir()) {
            err() << "pictarn-cli: the HotSync root \"" << root << "\" is not a folder\n";
            return ExitNotFound;
        }
        // Set before the manager is first asked for below, so that the chosen root is in place by
        // then. The path is made absolute so that it does not depend on the working directory.
        qputenv("PICTARN_HOTSYNC_ROOT", QFile::encodeName(QFileInfo(root).absoluteFilePath()));
    }
    if (parser.isSet(QStringLiteral("decoder-memory"))) {
        bool ok = false;
        const qint64 megabytes = parser.value(QStringLiteral("decoder-memory")).toLongLong(&ok);
        // The upper bound keeps the shift below in range: 1048576 megabytes are 2 to the power of
        // 40 bytes, and the default of 256 would be 268435456.
        if (!ok || megabytes < 1 || megabytes > (qint64(1) << 20)) {
            err() << "pictarn-cli: --decoder-memory takes a number of megabytes from 1 to 1048576\n";
            return ExitUsage;
        }
        DecoderMemory::setLimit(megabytes << 20);
    }
    // The importable image types are built when a folder walk first needs them: finding
    // them loads every image plugin, which a user with only an image library never needs.
    const HSManager &manager = HSManager::sharedManager();
    // Counts photos without loading them into a session, so it can end by the normal way out.
    if (args[0] == QLatin1String("users"))
        return runUsers(manager, parser.isSet(QStringLiteral("json")));
    return leaveWithoutTeardown(args[0] == QLatin1String("export") ? runExport(manager, parser) : runPhotos(manager, parser));
}
