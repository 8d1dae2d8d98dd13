#pragma once

// The daemon's check of the process at the other end of an XPC connection. The Mac binds a connection
// to the client's audit token, which no longer matches once the client runs another program; here the
// check binds to the client's address space: it keeps /proc/<pid>/maps open, which reads empty once the
// process has executed another program (or ended). Every process that holds the connection is checked,
// and the code mapped into each: its program must meet the requirement, and every other file of
// executable code it maps must be one of the system's libraries (in their folders, and only root can
// have written it) or signed by the build for the same team (the hardened runtime's library validation). A traced process fails too.

#include "platform/core/code_signing.h"

#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace tumblers::platform::sim {

// The folders of the system's libraries: /usr/lib, /usr/lib64, /lib and /lib64 (the dynamic loader
// included), and the simulated Mac's /System/Library and /usr/lib. A file there counts as the system's
// only when the user cannot have written it (`writableByRootAlone`): the simulated Mac's folders lie in
// the user's own home.
bool isSystemLibrary(const QString& path);

// Owned by root and writable by neither its group nor others.
bool writableByRootAlone(uid_t owner, mode_t mode);

// A file of code that a process maps.
struct CodeMapping;
struct SignatureRecords;

class PeerCheck {
public:
    // Checks the process that connected `socket`, as it is now. Empty when it, or another process that
    // holds the connection, fails.
    static std::unique_ptr<PeerCheck> check(int socket, const QString& requirement);
    ~PeerCheck();
    PeerCheck(const PeerCheck&) = delete;
    PeerCheck& operator=(const PeerCheck&) = delete;

    qint64 pid() const { return pid_; }

    // Whether all of the above still holds for the process that was checked: it still runs the program
    // it ran then (it has not executed another since), maps no code that fails, is not traced, and no
    // process that fails holds the connection. Its cost does not grow with the processes of the machine:
    // only processes made since the last check can have come to hold the connection (a holder hands it
    // on by forking; every holder runs trusted code), so only they are looked at, unless a holder ran
    // another program or ended, or the process ids wrapped round, which looks at every process again.
    bool stillHolds();

    // How many files' verdicts are kept across connections, forgetting them, and how many files have
    // been read to judge them so far (for tests and benchmarks).
    static int knownFiles();
    static void forgetFiles();
    static int filesRead();

private:
    // A file by device and inode, with what tells a change of its contents.
    struct FileState {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modified = 0;
        qint64 changed = 0;
        auto key() const { return std::tie(device, inode, size, modified, changed); }
        bool operator<(const FileState& other) const { return key() < other.key(); }
        bool operator==(const FileState& other) const { return key() == other.key(); }
    };

    // A file descriptor that closes itself.
    class Fd {
    public:
        Fd() = default;
        explicit Fd(int fd) : fd_(fd) {}
        Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
        Fd& operator=(Fd&& other) noexcept;
        ~Fd();
        int get() const { return fd_; }

    private:
        int fd_ = -1;
    };

    // A process found running trusted code: bound to its address space through its maps, the program it
    // ran, its maps as read then, and the files of signed code it mapped, held open with their state then.
    // While its maps read the same and none of those files changed, its code is the code that was checked.
    struct Checked {
        Fd maps;
        FileState program;
        QByteArray mapped;
        quint64 records = 0; // the signature records' generation then
        std::vector<std::pair<Fd, FileState>> signedCode;
    };

    PeerCheck(int socket, qint64 pid, int maps, QString requirement);
    // Each check learns the signature records once and judges everything under them.
    // The valid signature of an open file under `records`, and the file's state. Verdicts are kept for
    // every connection while the file's state (device, inode, size, modification and change times) and
    // the records' generation stay the same.
    static std::optional<codeSigning::Signature> signatureOf(int fd, FileState* state, const SignatureRecords& records);
    // The program and the mapped code of `pid`, judged as above; `checked` holds what passed.
    bool runsTrustedCode(qint64 pid, Checked& checked, const SignatureRecords& records);
    bool mappedCodeIsTrusted(qint64 pid, const QList<CodeMapping>& code, const QString& team,
                             std::vector<std::pair<Fd, FileState>>& signedCode, const SignatureRecords& records);
    // The holders of the connection: every process on the machine when `everyProcess`, else those made
    // since the last look.
    bool holdersAreTrusted(bool everyProcess, const SignatureRecords& records);

    int socket_;
    qint64 pid_;
    QString requirement_;
    Checked peer_;
    quint64 socketInode_ = 0;
    // The newest process id when the holders were last looked at.
    qint64 newestProcess_ = 0;
    // The other processes that hold the connection and passed: children of the app between a fork and
    // an exec.
    std::map<qint64, Checked> holders_;
};

} // namespace tumblers::platform::sim
