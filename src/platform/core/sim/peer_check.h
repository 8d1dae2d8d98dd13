#pragma once

// The daemon's check of the process at the other end of an XPC connection. The Mac binds a connection
// to the client's audit token, which no longer matches once the client runs another program; here the
// check binds to the client's address space: it keeps /proc/<pid>/maps open, which reads empty once the
// process has executed another program (or ended). Every process that holds the connection is checked,
// and the code mapped into each: its program must meet the requirement, and every other file of
// executable code it maps must be one of the system's libraries (in their folders, and only root can
// have written it) or signed by the build for the same team (the hardened runtime's library validation). A traced process fails too.

#include "platform/core/code_signing.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include <sys/types.h>

namespace tumblers::platform::sim {

// The folders of the system's libraries: /usr/lib, /usr/lib64, /lib and /lib64 (the dynamic loader
// included), and the simulated Mac's /System/Library and /usr/lib. A file there counts as the system's
// only when the user cannot have written it (`writableByRootAlone`): the simulated Mac's folders lie in
// the user's own home.
bool isSystemLibrary(const QString& path);

// Owned by root and writable by neither its group nor others.
bool writableByRootAlone(uid_t owner, mode_t mode);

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
    // process that fails holds the connection.
    bool stillHolds();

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
    };

    PeerCheck(int socket, qint64 pid, int maps, QString requirement);
    // The program and the mapped code of `pid` (its maps read through `maps`), judged as above. The
    // identifier of its program's file in `program`.
    bool runsTrustedCode(qint64 pid, int maps, FileState* program);
    // The valid signature of an open file, and the file's state.
    std::optional<codeSigning::Signature> signatureOf(int fd, FileState* state);
    bool mappedCodeIsTrusted(qint64 pid, const QByteArray& maps, const QString& team);
    bool holdersAreTrusted();

    int socket_;
    qint64 pid_;
    int maps_;
    QString requirement_;
    FileState program_;
    // Signatures read already: a file is hashed once while it stays unchanged.
    std::map<FileState, std::optional<codeSigning::Signature>> signatures_;
};

} // namespace tumblers::platform::sim
