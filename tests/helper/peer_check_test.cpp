// The helper's check of its client, run on this test program (signed as the app) at the other end of a
// socket pair: the verdicts it keeps on files, and what it sees again before each message.

#include "platform/core/sim/peer_check.h"
#include "platform/core/sim/signature_records.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sched.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

namespace tumblers {
namespace {

using platform::sim::PeerCheck;

const QString requirement = QStringLiteral(
    R"(anchor apple generic and identifier "com.wrenfield.Tumblers" and certificate leaf[subject.OU] = "WRENFIELD1")");

struct Pair {
    int ends[2] = {-1, -1};
    Pair() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends); }
    ~Pair()
    {
        ::close(ends[0]);
        ::close(ends[1]);
    }
};

TEST(PeerCheckTest, KeepsAFilesVerdictAcrossConnectionsAndJudgesItAgainWhenTheFileChanges)
{
    // A copy of a library the build signed, mapped into this process.
    QTemporaryDir folder;
    const QString library = folder.filePath("libcopy.so");
    ASSERT_TRUE(QFile::copy(QStringLiteral(TUMBLERS_FAKE_LOGIN), library));
    void* handle = ::dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(handle) << ::dlerror();
    QFile file(library);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();

    PeerCheck::forgetFiles();
    Pair first;
    const auto taken = PeerCheck::check(first.ends[0], requirement);
    ASSERT_TRUE(taken);
    const int read = PeerCheck::filesRead();
    EXPECT_GE(PeerCheck::knownFiles(), 2) << "the program and the library";

    Pair second;
    EXPECT_TRUE(PeerCheck::check(second.ends[0], requirement));
    EXPECT_EQ(PeerCheck::filesRead(), read) << "a new connection reads no file again";
    EXPECT_TRUE(taken->stillHolds());
    EXPECT_EQ(PeerCheck::filesRead(), read) << "nor does a message";

    // One more byte: no longer what the build signed.
    ASSERT_TRUE(file.seek(size));
    ASSERT_EQ(file.write("x", 1), 1);
    file.flush();
    Pair third;
    EXPECT_FALSE(PeerCheck::check(third.ends[0], requirement));
    EXPECT_EQ(PeerCheck::filesRead(), read + 1);
    EXPECT_FALSE(taken->stillHolds()) << "a connection taken before sees the change at its next message";

    // Signed contents again, but the file's times have changed: it is read again.
    ASSERT_TRUE(file.resize(size));
    Pair fourth;
    EXPECT_TRUE(PeerCheck::check(fourth.ends[0], requirement));
    EXPECT_EQ(PeerCheck::filesRead(), read + 2);
    ::dlclose(handle);
}

// The check before each message learns from the file system's notices that the signature records have
// not changed: it lists their folder only after a change.
TEST(PeerCheckTest, MessagesAndConnectionsListTheRecordsOnlyAfterTheyChanged)
{
    Pair first;
    const auto taken = PeerCheck::check(first.ends[0], requirement);
    ASSERT_TRUE(taken);
    const quint64 listed = platform::sim::signatureRecordsListings();
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(taken->stillHolds());
    Pair second;
    EXPECT_TRUE(PeerCheck::check(second.ends[0], requirement));
    EXPECT_EQ(platform::sim::signatureRecordsListings(), listed);
}

// A process made after the connection was taken that holds it: one running this program passes while
// it runs it; once it runs another program the connection fails.
TEST(PeerCheckTest, AHolderMadeAfterTheCheckIsSeenAtTheNextMessage)
{
    Pair pair;
    const auto taken = PeerCheck::check(pair.ends[0], requirement);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(taken->stillHolds());

    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Holds the client's end (without close-on-exec) and waits for the word to run another program.
        ::dup2(pair.ends[1], 100);
        char byte = 0;
        if (::read(go[0], &byte, 1) == 1 && byte == 'x')
            ::execl("/bin/sleep", "sleep", "5", static_cast<char*>(nullptr));
        ::_exit(0);
    }
    ::close(go[0]);
    EXPECT_TRUE(taken->stillHolds()) << "a child running the app's program passes";

    // The child runs another program holding the connection; wait until it does.
    ASSERT_EQ(::write(go[1], "x", 1), 1);
    for (int i = 0; i < 100000; ++i) {
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(child));
        if (!exe.isEmpty() && !exe.endsWith(QStringLiteral("tests_helper")))
            break;
        ::sched_yield();
    }
    EXPECT_FALSE(taken->stillHolds());
    ::close(go[1]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// A connection that another program already holds when it is taken fails; it passes once that program
// has ended.
TEST(PeerCheckTest, AConnectionThatAnotherProgramHoldsWhenTakenFails)
{
    Pair pair;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(pair.ends[1], 100);
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(1);
    }
    for (int i = 0; i < 100000; ++i) {
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(child));
        if (!exe.isEmpty() && !exe.endsWith(QStringLiteral("tests_helper")))
            break;
        ::sched_yield();
    }
    EXPECT_FALSE(PeerCheck::check(pair.ends[0], requirement));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(PeerCheck::check(pair.ends[0], requirement));
}

} // namespace
} // namespace tumblers
