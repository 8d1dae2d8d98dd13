/*
 * Unpacks an update's archive into a new folder and puts the unpacked bundle in the place of the
 * installed one. unpack lists the archive twice with the host's tar, once with details and once
 * with bare names, and extracts only when both listings pass; it then checks what really landed on
 * disk and removes the folder if anything is wrong. The checks return a sentence for the user, or
 * nothing when all is well. swapIn works by renaming, with stagedPath and retiredPath giving names
 * beside the bundle, and removeLeftovers clears both.
 */
#include "platform/updates/update_archive.h"

#include "support/process_end.h"
#include "support/localization.h"
#include "support/logging.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <climits>
#include <coroutine>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace tumblers::platform::updates {

namespace {

// `ok` needs a normal end with status 0 and no line refused by the caller. `problem` stays empty
// when `ok` is true.
struct TarResult {
    bool ok = false;
    QByteArray out;
    QString problem;
};

// Runs the host's tar with an argument list (no shell) and waits for it. `eachLine`, when given, sees
// every line of the output as it comes and stops tar by answering false (the result is then not ok).
QCoro::Task<TarResult> tar(QStringList arguments, std::function<bool(const QString&)> eachLine = {})
{
    // Leaves the deletion to the event loop, so the process is not destroyed inside one of its own
    // signals if the coroutine is resumed from there.
    struct DeleteLater {
        void operator()(QProcess* p) const { p->deleteLater(); }
    };
    const QString program = QStandardPaths::findExecutable(QStringLiteral("tar"));
    if (program.isEmpty())
        co_return TarResult{false, {}, L("This computer has no tar program to unpack it with.")};
    std::unique_ptr<QProcess, DeleteLater> process(new QProcess());
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // Names are listed as they are, in a locale that every tar has.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The checks look for the words " link to " in the listing, so a translated tar must not
    // change them.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process->setProcessEnvironment(environment);
    QByteArray out;
    bool stopped = false;
    QMetaObject::Connection lines;
    if (eachLine) {
        lines = QObject::connect(process.get(), &QProcess::readyReadStandardOutput, process.get(),
                                 [p = process.get(), &out, &stopped, &eachLine] {
                                     // An unfinished line stays in the process's buffer until its
                                     // line feed arrives or tar ends. Once a line is refused, no
                                     // further one is passed on.
                                     while (!stopped && p->canReadLine()) {
                                         const QByteArray line = p->readLine();
                                         out += line;
                                         if (!eachLine(QString::fromUtf8(line).chopped(line.endsWith('\n') ? 1 : 0))) {
                                             stopped = true;
                                             p->kill();
                                         }
                                     }
                                 });
    }
    process->start(QIODevice::ReadOnly);
    co_await ProcessEnd{process.get()};
    // From here on the remaining output is read directly, so the handler must not take lines from
    // it any more.
    QObject::disconnect(lines);
    if (process->error() == QProcess::FailedToStart)
        co_return TarResult{false, {}, process->errorString()};
    // Without `eachLine` this is the whole output; with it, only what the handler had not yet
    // taken.
    const QByteArray rest = process->readAllStandardOutput();
    if (eachLine && !stopped) {
        // What came with the end: its lines, the last one even without its line feed.
        for (const QByteArray& line : rest.split('\n')) {
            if (!line.isEmpty() && !eachLine(QString::fromUtf8(line))) {
                stopped = true;
                break;
            }
        }
    }
    TarResult result;
    // The lines already seen are put back in front, since unpack needs the full detailed listing
    // again for checkListing.
    result.out = out + rest;
    const QString err = QString::fromUtf8(process->readAllStandardError()).trimmed();
    result.ok = !stopped && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    // Only the first line of tar's error output is kept, to fit in a sentence; when tar said
    // nothing, its status stands in.
    if (!result.ok)
        result.problem = err.isEmpty() ? L("tar ended with status %1.").arg(process->exitCode()) : err.section(u'\n', 0, 0);
    co_return result;
}

// `tar -tv` (with --numeric-owner --full-time): mode, owner/group, size, date, time, then the name
// (with " -> " and the target for a link, " link to " and the member for a hard link).
const QRegularExpression& detailLine()
{
    // Group 1 is the mode, 3 the size and 6 the name with any link target. Exactly one space comes
    // before group 6, so a name that begins with spaces keeps them.
    static const QRegularExpression line(QStringLiteral(R"(^(\S{10})\s+(\S+)\s+(\d+)\s+(\S+)\s+(\S+) (.*)$)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    return line;
}

QString sizeText(qint64 bytes)
{
    // The traditional format counts in steps of 1024, so the 1 << 20 minimum of
    // maximumUnpackedSize shows as one whole megabyte.
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString tooLarge(qint64 archiveSize)
{
    return L("It would unpack to more than %1, so nothing was installed.").arg(sizeText(maximumUnpackedSize(archiveSize)));
}

QString tooMany()
{
    return L("It holds more than %1 files, so nothing was installed.").arg(QLocale().toString(maximumMembers));
}

QString notAFile(const QString& member)
{
    return L("It holds “%1”, which is not a file, a folder or a link, so nothing was installed.").arg(member);
}

QString specialPermissions(const QString& member)
{
    return L("It holds a file with special permissions (“%1”), so nothing was installed.").arg(member);
}

QString linkOutside(const QString& member)
{
    return L("It holds a link outside its own folder (“%1”), so nothing was installed.").arg(member);
}

} // namespace

// An empty target has to be refused separately, because isSafeMember accepts an empty name. The
// test looks at the text only, so "../x" is refused even where it would lead to a place inside the
// bundle.
bool isSafeLinkTarget(const QString& target)
{
    return !target.isEmpty() && isSafeMember(target);
}

// Ten times the archive's size, but at least 1 MiB: 50,000 bytes may unpack to 1,048,576, and
// 200,000 bytes to 2,000,000. Clamping to 2^40 before multiplying keeps the product within 64
// bits, and a negative size ends at the minimum.
qint64 maximumUnpackedSize(qint64 archiveSize)
{
    constexpr qint64 floor = qint64(1) << 20;
    return std::max(floor, std::clamp<qint64>(archiveSize, 0, qint64(1) << 40) * 10);
}

// Expects both lists in the archive's order, so that entry i of each describes the same member.
// The bare name shows where the name ends in the detailed line, which is what lets a link's target
// be cut out exactly.
std::optional<QString> checkListing(const QStringList& names, const QStringList& verbose, qint64 archiveSize)
{
    if (names.size() > maximumMembers)
        return tooMany();
    // With different counts the entries can't be paired, and a name could be judged by another
    // member's details.
    if (names.size() != verbose.size())
        return L("Its list of files couldn’t be read, so nothing was installed.");
    const QRegularExpression& line = detailLine();
    const qint64 cap = maximumUnpackedSize(archiveSize);
    qint64 total = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        const QString& text = verbose.at(i);
        const QChar type = text.isEmpty() ? QChar() : text.at(0);
        // The first character of the mode is the kind: file, folder, symbolic link or hard link.
        // Devices, pipes and everything else are refused.
        if (type != u'-' && type != u'd' && type != u'l' && type != u'h')
            return notAFile(name);
        const QRegularExpressionMatch match = line.match(text);
        const QString rest = match.captured(6);
        // The detailed line must carry the same name as the bare listing, or the two are out of
        // step.
        if (!match.hasMatch() || !rest.startsWith(name))
            return L("Its list of files couldn’t be read, so nothing was installed.");
        const QString mode = match.captured(1);
        // Positions 3 and 6 are the execute places of owner and group, where set-user-id and
        // set-group-id show as "s", or "S" without execute: "-rwsr-xr-x" has it at 3.
        if (mode.at(3) == u's' || mode.at(3) == u'S' || mode.at(6) == u's' || mode.at(6) == u'S')
            return specialPermissions(name);
        // The stored name is cut off by its length, not by searching for an arrow, so a name that
        // itself contains " -> " can't shift where the target begins.
        const QString after = rest.mid(name.size());
        if (type == u'l') {
            const QString arrow = QStringLiteral(" -> ");
            if (!after.startsWith(arrow) || !isSafeLinkTarget(after.mid(arrow.size())))
                return linkOutside(name);
        } else if (type == u'h') {
            const QString linkTo = QStringLiteral(" link to ");
            if (!after.startsWith(linkTo) || !isSafeMember(after.mid(linkTo.size())))
                return linkOutside(name);
        } else if (type == u'-') {
            bool ok = false;
            const qint64 size = match.captured(3).toLongLong(&ok);
            // `total` never exceeds `cap`, so the subtraction can't go below zero, while adding
            // first could overflow on a huge listed size.
            if (!ok || size > cap - total)
                return tooLarge(archiveSize);
            total += size;
        }
    }
    return std::nullopt;
}

// Checks a single line while tar is still running; the caller keeps `members` and `total` from one
// line to the next, both starting at 0. Link targets are not judged here, since the line alone
// doesn't show for certain where the name ends; checkListing does that later.
std::optional<QString> checkDetail(const QString& text, int& members, qint64& total, qint64 archiveSize)
{
    // The count includes this line, so exactly maximumMembers entries pass and the next one is
    // refused.
    if (++members > maximumMembers)
        return tooMany();
    const QRegularExpressionMatch match = detailLine().match(text);
    // The name for a sentence, after the time (a device has no plain size); a link's target is left out.
    static const QRegularExpression afterTime(QStringLiteral(R"( \d\d:\d\d:\d\d (.*)$)"),
                                              QRegularExpression::DotMatchesEverythingOption);
    // Used only in messages, so cutting at the first arrow is good enough here.
    const QString name = afterTime.match(text).captured(1).section(QStringLiteral(" -> "), 0, 0).section(QStringLiteral(" link to "), 0, 0);
    const QChar type = text.isEmpty() ? QChar() : text.at(0);
    // Tested before the pattern: a device line has no plain size and doesn't match, and would
    // otherwise be reported as an unreadable list.
    if (type != u'-' && type != u'd' && type != u'l' && type != u'h')
        return notAFile(name.isEmpty() ? text : name);
    if (!match.hasMatch())
        return L("Its list of files couldn’t be read, so nothing was installed.");
    const QString mode = match.captured(1);
    if (mode.at(3) == u's' || mode.at(3) == u'S' || mode.at(6) == u's' || mode.at(6) == u'S')
        return specialPermissions(name);
    if (type == u'-') {
        bool ok = false;
        const qint64 size = match.captured(3).toLongLong(&ok);
        if (!ok || size > maximumUnpackedSize(archiveSize) - total)
            return tooLarge(archiveSize);
        total += size;
    }
    return std::nullopt;
}

// Repeats the limits on the real files, so the result doesn't rest on tar's listing alone. Expects
// `folder` to hold nothing but the extracted archive, since everything in it is counted.
std::optional<QString> checkUnpacked(const QString& folder, qint64 archiveSize)
{
    const qint64 cap = maximumUnpackedSize(archiveSize);
    qint64 total = 0;
    int members = 0;
    // Hidden and system entries are asked for so that dot files and dangling links are seen too.
    // Without FollowSymlinks the walk doesn't go into linked folders.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString member = QDir(folder).relativeFilePath(path);
        if (++members > maximumMembers)
            return tooMany();
        const QByteArray native = QFile::encodeName(path);
        struct stat status {};
        // lstat describes a link itself, where stat would describe its target and hide the link
        // from the test below.
        if (::lstat(native.constData(), &status) != 0)
            return notAFile(member);
        if (S_ISLNK(status.st_mode)) {
            QByteArray target(PATH_MAX + 1, '\0');
            const ssize_t length = ::readlink(native.constData(), target.data(), target.size());
            // readlink writes no terminating zero, hence the cut to `length`. The buffer has one
            // byte more than PATH_MAX, so a longer target shows as a length above it instead of
            // being cut unnoticed.
            if (length <= 0 || length > PATH_MAX || !isSafeLinkTarget(QFile::decodeName(target.left(length))))
                return linkOutside(member);
            continue;
        }
        if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
            return notAFile(member);
        if (status.st_mode & (S_ISUID | S_ISGID))
            return specialPermissions(member);
        if (S_ISREG(status.st_mode)) {
            if (status.st_size > cap - total)
                return tooLarge(archiveSize);
            total += status.st_size;
        }
    }
    return std::nullopt;
}

// Only whole parts count: "a..b/c" passes, while "/a" and "a/../b" don't, even though the last
// stays inside the folder.
bool isSafeMember(const QString& name)
{
    if (name.startsWith(u'/'))
        return false;
    const QStringList parts = name.split(u'/');
    return !parts.contains(QStringLiteral(".."));
}

// Returns nothing on success, else the sentence to show. The paths are taken by value because the
// coroutine is suspended while tar runs and must own them.
QCoro::Task<std::optional<QString>> unpack(QString archive, QString destination)
{
    const qint64 archiveSize = QFileInfo(archive).size();
    // The details first, checked as tar lists them: a member past the caps, or of a kind that is
    // refused, stops the listing at once, before tar reads on through what it would unpack to.
    const QStringList details{QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("-P"),
                              QStringLiteral("--numeric-owner"), QStringLiteral("--full-time"),
                              QStringLiteral("-f"), archive};
    int counted = 0;
    qint64 total = 0;
    std::optional<QString> refused;
    // The callback writes to locals of this coroutine, which stay alive across the wait. Answering
    // false makes tar() kill the process.
    const TarResult detailed = co_await tar(details, [&](const QString& line) {
        refused = checkDetail(line, counted, total, archiveSize);
        return !refused;
    });
    // Comes before the `ok` test: a listing stopped by a refusal is also not ok, and its general
    // message would hide the real reason.
    if (refused)
        co_return refused;
    if (!detailed.ok)
        co_return L("It could not be unpacked: %1").arg(detailed.problem);

    // Then the names as they are stored, before tar would tidy them (-P).
    const QStringList list{QStringLiteral("-t"), QStringLiteral("-P"), QStringLiteral("-f"), archive};
    const TarResult listing = co_await tar(list);
    if (!listing.ok)
        co_return L("It could not be unpacked: %1").arg(listing.problem);
    // One member a line; tar writes a line break inside a name as "\n".
    const QStringList members = QString::fromUtf8(listing.out).split(u'\n', Qt::SkipEmptyParts);
    // Done before extraction, so an absolute name or one with a ".." part is refused while nothing
    // has been written.
    for (const QString& member : members) {
        if (!isSafeMember(member))
            co_return L("It holds a file outside its own folder (“%1”), so nothing was installed.").arg(member);
    }
    // "." and "./" stand for the archive's root and bring no content of their own.
    const bool onlyFolders = std::all_of(members.begin(), members.end(), [](const QString& member) {
        return member == QLatin1String(".") || member == QLatin1String("./");
    });
    if (members.isEmpty() || onlyFolders)
        co_return L("It holds no files.");
    if (const auto broken =
            checkListing(members, QString::fromUtf8(detailed.out).split(u'\n', Qt::SkipEmptyParts), archiveSize))
        co_return broken;

    // The folder must be new: checkUnpacked counts all it finds there, and a failure deletes the
    // folder with everything in it.
    if (QFileInfo::exists(destination) || !QDir().mkpath(destination))
        co_return L("Its folder “%1” could not be made.").arg(QDir::toNativeSeparators(destination));
    // Owners and set-id bits are never taken from the archive, whoever runs the app.
    const QStringList extract{QStringLiteral("-x"), QStringLiteral("--no-same-owner"),
                              QStringLiteral("--no-same-permissions"), QStringLiteral("-f"), archive,
                              QStringLiteral("-C"), destination};
    // Unlike the listings, this call leaves out -P, so tar's own handling of absolute names stays
    // in force.
    const TarResult extraction = co_await tar(extract);
    std::optional<QString> problem;
    if (!extraction.ok)
        problem = L("It could not be unpacked: %1").arg(extraction.problem);
    else
        problem = checkUnpacked(destination, archiveSize);
    // A refused or half-extracted update is removed whole, so that a failed unpack doesn't leave a
    // bundle that looks ready to swap in.
    if (problem)
        QDir(destination).removeRecursively();
    co_return problem;
}

// "/Applications/Tumblers.app" gives "/Applications/.Tumblers.app.update". Cleaning the path first
// drops a trailing slash, which would leave the file name empty. The place beside the bundle lets
// swapIn move it with a plain rename.
QString stagedPath(const QString& bundle)
{
    const QFileInfo info(QDir::cleanPath(bundle));
    return info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".update"));
}

// Built like stagedPath, with ".old" at the end; swapIn keeps the previous bundle here until the
// new one is in place.
QString retiredPath(const QString& bundle)
{
    const QFileInfo info(QDir::cleanPath(bundle));
    return info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".old"));
}

// Two renames: the bundle moves aside, then the staged one takes its path. On false the update is
// not installed; for a moment between the two there is nothing at the bundle's path.
bool swapIn(const QString& staged, const QString& bundle)
{
    const QString retired = retiredPath(bundle);
    // A folder left by an earlier swap would block the rename below. A symbolic link is left
    // alone, so that nothing is deleted through it.
    if (QFileInfo(retired).isDir() && !QFileInfo(retired).isSymLink())
        QDir(retired).removeRecursively();
    QDir parent = QFileInfo(QDir::cleanPath(bundle)).dir();
    if (!parent.rename(bundle, retired)) {
        qCWarning(logUpdates).noquote() << "the bundle could not be moved aside:" << bundle;
        return false;
    }
    if (!parent.rename(staged, bundle)) {
        qCWarning(logUpdates).noquote() << "the update could not take the bundle's place:" << staged;
        // Tries to put the old bundle back, so that the app is still found at its usual path.
        parent.rename(retired, bundle);
        return false;
    }
    // The update is already in place, so failing to delete the old bundle doesn't change the
    // result; the next swapIn or removeLeftovers tries again.
    QDir(retired).removeRecursively();
    return true;
}

// Deletes the staged update as well as the retired bundle, so it must not run while a staged
// update is still waiting for swapIn. Paths that don't exist are passed over, and so are symbolic
// links.
void removeLeftovers(const QString& bundle)
{
    for (const QString& path : {stagedPath(bundle), retiredPath(bundle)}) {
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink())
            QDir(path).removeRecursively();
    }
}

} // namespace tumblers::platform::updates
