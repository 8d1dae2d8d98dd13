#include "platform/core/sim/peer_check.h"

#include "platform/core/code_signing.h"
#include "platform/core/home.h"
#include "platform/core/sim/signature_records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace tumblers::platform::sim {

// One mapping of executable code in /proc/<pid>/maps.
struct CodeMapping {
    QByteArray range; // "start-end", as /proc/<pid>/map_files names it
    dev_t device = 0;
    ino_t inode = 0;
    QString path;
};

namespace {

// Closes a file descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

QByteArray procPath(qint64 pid, const char* entry)
{
    return QByteArray("/proc/") + QByteArray::number(pid) + '/' + entry;
}

// Everything a file of /proc holds, read from its start; empty when it cannot be read.
QByteArray readFromStart(int fd)
{
    constexpr qsizetype limit = 64 * 1024 * 1024;
    QByteArray bytes;
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return {};
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {};
        if (got == 0)
            return bytes;
        bytes.append(buffer, got);
        if (bytes.size() > limit)
            return {};
    }
}

int openMaps(qint64 pid)
{
    return ::open(procPath(pid, "maps").constData(), O_RDONLY | O_CLOEXEC);
}

bool isTraced(qint64 pid)
{
    Descriptor status(::open(procPath(pid, "status").constData(), O_RDONLY | O_CLOEXEC));
    if (status.get() < 0)
        return true;
    const QByteArray text = readFromStart(status.get());
    const qsizetype at = text.indexOf("\nTracerPid:");
    if (at < 0)
        return true;
    const qsizetype end = text.indexOf('\n', at + 1);
    return text.mid(at + 11, end < 0 ? -1 : end - at - 11).trimmed() != "0";
}

// The id of the process (thread group) that the thread `id` belongs to; 0 when it cannot be told.
qint64 processOf(qint64 id)
{
    Descriptor status(::open(procPath(id, "status").constData(), O_RDONLY | O_CLOEXEC));
    if (status.get() < 0)
        return 0;
    const QByteArray text = readFromStart(status.get());
    const qsizetype at = text.indexOf("\nTgid:");
    if (at < 0)
        return 0;
    const qsizetype end = text.indexOf('\n', at + 1);
    return text.mid(at + 6, end < 0 ? -1 : end - at - 6).trimmed().toLongLong();
}

// The id of the newest process or thread of the machine (the kernel hands ids out in rising order
// until they wrap round); -1 when it cannot be told. /proc/loadavg is opened once and read whole at
// each call.
qint64 newestProcess()
{
    static const int loadavg = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    char buffer[256];
    const ssize_t got = loadavg < 0 ? -1 : ::pread(loadavg, buffer, sizeof buffer, 0);
    if (got <= 0 || got == sizeof buffer)
        return -1;
    const QByteArray text = QByteArray(buffer, got).trimmed();
    bool isNumber = false;
    const qint64 id = text.mid(text.lastIndexOf(' ') + 1).toLongLong(&isNumber);
    return isNumber ? id : -1;
}

// More new processes than this between two messages are not looked at one by one: every process is.
constexpr qint64 mostNewProcesses = 4096;

// The inode of the socket at the other end of a connected Unix-domain socket (the kernel's socket
// diagnostics); 0 when it cannot be told.
quint64 peerInode(int socket)
{
    struct stat own {};
    if (::fstat(socket, &own) != 0)
        return 0;
    Descriptor netlink(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (netlink.get() < 0)
        return 0;
    struct {
        nlmsghdr header;
        unix_diag_req request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.request.sdiag_family = AF_UNIX;
    message.request.udiag_states = ~0u;
    message.request.udiag_ino = unsigned(own.st_ino);
    message.request.udiag_show = UDIAG_SHOW_PEER;
    message.request.udiag_cookie[0] = message.request.udiag_cookie[1] = ~0u;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(netlink.get(), &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0)
        return 0;
    alignas(nlmsghdr) char buffer[8192];
    const ssize_t got = ::recv(netlink.get(), buffer, sizeof buffer, 0);
    if (got <= 0)
        return 0;
    auto* header = reinterpret_cast<nlmsghdr*>(buffer);
    int left = int(got);
    for (; NLMSG_OK(header, left); header = NLMSG_NEXT(header, left)) {
        if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY)
            return 0;
        auto* diag = static_cast<unix_diag_msg*>(NLMSG_DATA(header));
        if (diag->udiag_ino != own.st_ino)
            continue;
        int attributesLeft = int(header->nlmsg_len - NLMSG_LENGTH(sizeof *diag));
        for (auto* attribute = reinterpret_cast<rtattr*>(diag + 1); RTA_OK(attribute, attributesLeft);
             attribute = RTA_NEXT(attribute, attributesLeft)) {
            if (attribute->rta_type == UNIX_DIAG_PEER && RTA_PAYLOAD(attribute) >= sizeof(quint32))
                return *static_cast<quint32*>(RTA_DATA(attribute));
        }
    }
    return 0;
}

QByteArray socketLink(quint64 inode)
{
    return "socket:[" + QByteArray::number(inode) + ']';
}

// Whether the open files of the process whose folder of /proc is `process` (relative to `proc`, a
// descriptor of /proc or AT_FDCWD) include `link`. The entries are read straight into a buffer and each
// link is read relative to the folder: a look at every process makes a few calls for each.
bool holdsSocket(int proc, const char* process, const QByteArray& link)
{
    char folder[64];
    std::snprintf(folder, sizeof folder, "%s/fd", process);
    Descriptor files(::openat(proc, folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (files.get() < 0)
        return false;
    alignas(dirent64) char entries[16 * 1024];
    for (;;) {
        const ssize_t got = ::getdents64(files.get(), entries, sizeof entries);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        for (ssize_t at = 0; at < got;) {
            const auto* file = reinterpret_cast<const dirent64*>(entries + at);
            at += file->d_reclen;
            if (file->d_name[0] == '.')
                continue;
            char target[64];
            const ssize_t size = ::readlinkat(files.get(), file->d_name, target, sizeof target);
            if (size < 0 && errno == EACCES)
                return false; // none of its files can be read
            if (size == link.size() && std::memcmp(target, link.constData(), size_t(size)) == 0)
                return true;
        }
    }
}

bool holdsSocket(qint64 pid, const QByteArray& link)
{
    return holdsSocket(AT_FDCWD, QByteArray("/proc/" + QByteArray::number(pid)).constData(), link);
}

// Every process that has the socket of that inode among its open files.
QList<qint64> holdersOf(quint64 inode)
{
    QList<qint64> holders;
    const QByteArray link = socketLink(inode);
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return holders;
    while (const dirent* process = ::readdir(proc)) {
        if (process->d_name[0] < '1' || process->d_name[0] > '9')
            continue;
        bool isNumber = false;
        const qint64 pid = QByteArray::fromRawData(process->d_name, qsizetype(std::strlen(process->d_name))).toLongLong(&isNumber);
        if (isNumber && holdsSocket(::dirfd(proc), process->d_name, link))
            holders.append(pid);
    }
    ::closedir(proc);
    return holders;
}

// The mappings of files of code in the text of /proc/<pid>/maps, each file once (its first mapping).
QList<CodeMapping> codeMappings(const QByteArray& maps)
{
    QList<CodeMapping> mappings;
    const char* const end = maps.constData() + maps.size();
    // The next field of the line: its start and its end, past the spaces before it.
    const auto field = [](const char*& at, const char* lineEnd) {
        while (at < lineEnd && *at == ' ')
            ++at;
        const char* from = at;
        while (at < lineEnd && *at != ' ')
            ++at;
        return std::pair{from, at};
    };
    for (const char* line = maps.constData(); line < end;) {
        const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', size_t(end - line)));
        if (!lineEnd)
            lineEnd = end;
        const char* at = line;
        line = lineEnd + 1;
        // start-end perms offset major:minor inode [path]
        const auto range = field(at, lineEnd);
        const auto perms = field(at, lineEnd);
        if (perms.second - perms.first < 3 || perms.first[2] != 'x')
            continue;
        field(at, lineEnd); // the offset
        const auto device = field(at, lineEnd);
        const auto inodeText = field(at, lineEnd);
        bool isNumber = false;
        const qulonglong inode =
            QByteArray::fromRawData(inodeText.first, inodeText.second - inodeText.first).toULongLong(&isNumber);
        if (!isNumber || inode == 0)
            continue; // anonymous memory, the vDSO
        const char* colon = std::find(device.first, device.second, ':');
        if (colon == device.second)
            continue;
        bool majorIsNumber = false;
        bool minorIsNumber = false;
        const uint major = QByteArray::fromRawData(device.first, colon - device.first).toUInt(&majorIsNumber, 16);
        const uint minor = QByteArray::fromRawData(colon + 1, device.second - colon - 1).toUInt(&minorIsNumber, 16);
        if (!majorIsNumber || !minorIsNumber)
            continue;
        const dev_t deviceID = makedev(major, minor);
        if (std::any_of(mappings.cbegin(), mappings.cend(), [&](const CodeMapping& known) {
                return known.inode == ino_t(inode) && known.device == deviceID;
            }))
            continue;
        CodeMapping mapping;
        mapping.range = QByteArray(range.first, range.second - range.first);
        mapping.device = deviceID;
        mapping.inode = ino_t(inode);
        // The path is the rest of the line after the spaces that follow the inode (it may hold spaces).
        while (at < lineEnd && *at == ' ')
            ++at;
        if (at < lineEnd)
            mapping.path = QFile::decodeName(QByteArray(at, lineEnd - at));
        mappings.append(mapping);
    }
    return mappings;
}

// The folder with every link resolved, kept once found (the check asks for the same few folders for every
// library of every process).
QString canonicalFolder(const QString& path)
{
    static std::mutex lock;
    static QHash<QString, QString> known;
    {
        std::lock_guard guard(lock);
        if (const auto found = known.constFind(path); found != known.cend())
            return *found;
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty()) {
        std::lock_guard guard(lock);
        if (known.size() > 64)
            known.clear();
        known.insert(path, canonical);
    }
    return canonical;
}

} // namespace

bool isSystemLibrary(const QString& path)
{
    if (path != QDir::cleanPath(path))
        return false;
    // The host's folders first: most libraries are there, and they need no link resolved.
    for (const QLatin1String folder : {QLatin1String("/usr/lib/"), QLatin1String("/usr/lib64/"), QLatin1String("/lib/"),
                                       QLatin1String("/lib64/")}) {
        if (path.startsWith(folder))
            return true;
    }
    for (const QString& macFolder : {QStringLiteral("/System/Library"), QStringLiteral("/usr/lib")}) {
        const QString folder = canonicalFolder(systemPath(macFolder));
        if (!folder.isEmpty() && path.startsWith(folder + QLatin1Char('/')))
            return true;
    }
    return false;
}

bool writableByRootAlone(uid_t owner, mode_t mode)
{
    return owner == 0 && (mode & (S_IWGRP | S_IWOTH)) == 0;
}

PeerCheck::Fd& PeerCheck::Fd::operator=(Fd&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

PeerCheck::Fd::~Fd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

namespace {

struct Verdicts {
    std::mutex lock;
    int read = 0;
    // The generation of the signature records the verdicts were made under.
    quint64 records = 0;
    std::map<std::tuple<dev_t, ino_t, off_t, qint64, qint64>, std::optional<codeSigning::Signature>> files;
};

Verdicts& verdicts()
{
    static Verdicts shared;
    return shared;
}

// Verdicts kept at most; past that they are all forgotten.
constexpr std::size_t mostVerdicts = 256;

} // namespace

int PeerCheck::knownFiles()
{
    std::lock_guard guard(verdicts().lock);
    return int(verdicts().files.size());
}

int PeerCheck::filesRead()
{
    std::lock_guard guard(verdicts().lock);
    return verdicts().read;
}

void PeerCheck::forgetFiles()
{
    std::lock_guard guard(verdicts().lock);
    verdicts().files.clear();
}

PeerCheck::PeerCheck(int socket, qint64 pid, int maps, QString requirement)
    : socket_(socket), pid_(pid), requirement_(std::move(requirement))
{
    peer_.maps = Fd(maps);
}

PeerCheck::~PeerCheck() = default;

std::unique_ptr<PeerCheck> PeerCheck::check(int socket, const QString& requirement)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || credentials.pid <= 0)
        return nullptr;
    // Bound first: whatever is checked after this is the process as it was now, or the check fails.
    Descriptor maps(openMaps(credentials.pid));
    if (maps.get() < 0)
        return nullptr;
    std::unique_ptr<PeerCheck> peer(new PeerCheck(socket, credentials.pid, maps.release(), requirement));
    // The records as they are now, learnt once for the whole check.
    const SignatureRecords records = signatureRecords();
    if (!peer->runsTrustedCode(peer->pid_, peer->peer_, records))
        return nullptr;
    peer->socketInode_ = peerInode(socket);
    if (!peer->holdersAreTrusted(true, records))
        return nullptr;
    return peer;
}

bool PeerCheck::stillHolds()
{
    const FileState program = peer_.program;
    const SignatureRecords records = signatureRecords();
    return runsTrustedCode(pid_, peer_, records) && peer_.program == program && holdersAreTrusted(false, records);
}

std::optional<codeSigning::Signature> PeerCheck::signatureOf(int fd, FileState* state, const SignatureRecords& records)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    *state = {st.st_dev, st.st_ino, st.st_size, qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
              qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
    Verdicts& known = verdicts();
    {
        std::lock_guard guard(known.lock);
        // Verdicts hold for one generation of the records; a check that learnt an older one judges anew.
        if (known.records < records.generation) {
            known.files.clear();
            known.records = records.generation;
        }
        if (known.records == records.generation) {
            if (const auto found = known.files.find(state->key()); found != known.files.end())
                return found->second;
        }
    }
    auto signature = signatureOfFile(QStringLiteral("/proc/self/fd/%1").arg(fd), records.records);
    {
        std::lock_guard guard(known.lock);
        ++known.read;
    }
    // Kept only when the file is still as it was judged (it may have changed while it was read).
    struct stat after {};
    if (::fstat(fd, &after) == 0 && after.st_size == st.st_size && after.st_mtim.tv_sec == st.st_mtim.tv_sec &&
        after.st_mtim.tv_nsec == st.st_mtim.tv_nsec && after.st_ctim.tv_sec == st.st_ctim.tv_sec &&
        after.st_ctim.tv_nsec == st.st_ctim.tv_nsec) {
        std::lock_guard guard(known.lock);
        if (known.records == records.generation) {
            if (known.files.size() >= mostVerdicts)
                known.files.clear();
            known.files[state->key()] = signature;
        }
    }
    return signature;
}

bool PeerCheck::runsTrustedCode(qint64 pid, Checked& checked, const SignatureRecords& records)
{
    if (isTraced(pid))
        return false;
    // The program: its file as the process runs it, signed and meeting the requirement.
    Descriptor executable(::open(procPath(pid, "exe").constData(), O_RDONLY | O_CLOEXEC));
    if (executable.get() < 0)
        return false;
    FileState program;
    const auto signature = signatureOf(executable.get(), &program, records);
    if (!signature || !codeSigning::meetsRequirement(*signature, requirement_))
        return false;
    // Read last: the address space it describes is the one checked above only while it still reads.
    const QByteArray mapped = readFromStart(checked.maps.get());
    if (mapped.isEmpty())
        return false;
    // The same program, mapping the same code, whose signed files and records have not changed: checked
    // already.
    if (!checked.mapped.isEmpty() && program == checked.program && mapped == checked.mapped &&
        checked.records == records.generation &&
        std::all_of(checked.signedCode.begin(), checked.signedCode.end(), [](const auto& code) {
            FileState now;
            struct stat st {};
            if (::fstat(code.first.get(), &st) != 0)
                return false;
            now = {st.st_dev, st.st_ino, st.st_size,
                   qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                   qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
            return now == code.second;
        }))
        return true;
    checked.mapped.clear();
    checked.signedCode.clear();
    checked.program = program;
    const QList<CodeMapping> code = codeMappings(mapped);
    const bool mapsProgram = std::any_of(code.cbegin(), code.cend(), [&](const CodeMapping& mapping) {
        return mapping.device == program.device && mapping.inode == program.inode;
    });
    std::vector<std::pair<Fd, FileState>> signedCode;
    if (!mapsProgram || !mappedCodeIsTrusted(pid, code, signature->teamIdentifier, signedCode, records))
        return false;
    checked.mapped = mapped;
    checked.records = records.generation;
    checked.signedCode = std::move(signedCode);
    return true;
}

bool PeerCheck::mappedCodeIsTrusted(qint64 pid, const QList<CodeMapping>& code, const QString& team,
                                    std::vector<std::pair<Fd, FileState>>& signedCode,
                                    const SignatureRecords& records)
{
    for (const CodeMapping& mapping : code) {
        // A system library still at its path: the file there is the one mapped (the same device and
        // inode), so what it says of its owner and mode is the mapped file's.
        struct stat there {};
        if (isSystemLibrary(mapping.path) && ::stat(QFile::encodeName(mapping.path).constData(), &there) == 0 &&
            there.st_dev == mapping.device && there.st_ino == mapping.inode &&
            writableByRootAlone(there.st_uid, there.st_mode))
            continue;
        // The mapped file itself, whatever its path says now; its path when that cannot be opened.
        const auto open = [&] {
            const int fd = ::open(procPath(pid, "map_files/").append(mapping.range).constData(), O_RDONLY | O_CLOEXEC);
            return fd >= 0 ? fd : ::open(QFile::encodeName(mapping.path).constData(), O_RDONLY | O_CLOEXEC);
        };
        Descriptor file(open());
        struct stat st {};
        if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || st.st_dev != mapping.device || st.st_ino != mapping.inode)
            return false;
        // A system library that only root can have written, still at its path; or one that an update of
        // the system replaced while the process ran.
        static const QLatin1String deleted(" (deleted)");
        const bool replaced = mapping.path.endsWith(deleted);
        const QString path = replaced ? mapping.path.chopped(deleted.size()) : mapping.path;
        if (isSystemLibrary(path) && writableByRootAlone(st.st_uid, st.st_mode) &&
            (replaced || (::stat(QFile::encodeName(path).constData(), &there) == 0 && there.st_dev == st.st_dev &&
                          there.st_ino == st.st_ino)))
            continue;
        FileState state;
        const auto signature = signatureOf(file.get(), &state, records);
        if (!signature || (signature->teamIdentifier != team && signature->anchor != QLatin1String("apple")))
            return false;
        const bool kept = std::any_of(signedCode.begin(), signedCode.end(), [&](const auto& code) {
            return code.second.device == state.device && code.second.inode == state.inode;
        });
        if (!kept)
            signedCode.emplace_back(Fd(file.release()), state);
    }
    return true;
}

bool PeerCheck::holdersAreTrusted(bool everyProcess, const SignatureRecords& records)
{
    const quint64 inode = socketInode_;
    if (inode == 0)
        return false;
    const QByteArray link = socketLink(inode);
    const qint64 newest = newestProcess();
    bool everyone = everyProcess || newest < 0 || newest < newestProcess_ || newest - newestProcess_ > mostNewProcesses;
    // A holder that ran another program or ended may have handed the connection on: look at everyone.
    if (!everyone) {
        for (auto& [holder, checked] : holders_) {
            const FileState program = checked.program;
            if (!runsTrustedCode(holder, checked, records) || !(checked.program == program)) {
                everyone = true;
                break;
            }
        }
    }
    QList<qint64> candidates;
    if (everyone) {
        holders_.clear();
        candidates = holdersOf(inode);
        if (!candidates.contains(pid_))
            return false;
    } else {
        if (!holdsSocket(pid_, link))
            return false;
        // Threads as well as processes take ids: a thread that holds the connection stands for its process.
        for (qint64 id = newestProcess_ + 1; id <= newest; ++id) {
            if (!holdsSocket(id, link))
                continue;
            const qint64 process = processOf(id);
            if (process <= 0)
                return false;
            if (!candidates.contains(process))
                candidates.append(process);
        }
    }
    newestProcess_ = std::max<qint64>(newest, 0);
    for (const qint64 holder : candidates) {
        if (holder == pid_ || holders_.contains(holder))
            continue;
        // Another process shares the connection: a child of the app between its fork and its exec passes;
        // any other program does not.
        Checked checked;
        checked.maps = Fd(openMaps(holder));
        if (checked.maps.get() < 0) {
            if (errno == ENOENT)
                continue; // it has ended
            return false;
        }
        // A child of the app that runs another program has closed the connection on the way: a holder
        // that fails counts only while it still holds it.
        if (!runsTrustedCode(holder, checked, records)) {
            if (holdsSocket(holder, link))
                return false;
            continue;
        }
        holders_.emplace(holder, std::move(checked));
    }
    return true;
}

} // namespace tumblers::platform::sim
