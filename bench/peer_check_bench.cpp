// The helper's check of its client: once when it takes a connection, and again before each message.
// Verdicts on files are kept for the process: only the first connection reads the files.
// The client here is this program (signed as the app), at the other end of a socket pair.

#include "platform/core/sim/build_files.h"
#include "platform/core/sim/peer_check.h"
#include "platform/core/sim/signature_records.h"

#include "bench_kit.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace tumblers::platform;

const QString requirement =
    QStringLiteral(R"(anchor apple generic and identifier "com.wrenfield.Tumblers" and certificate leaf[subject.OU] = "WRENFIELD1")");

struct Pair {
    int ends[2] = {-1, -1};
    Pair() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends); }
    ~Pair()
    {
        ::close(ends[0]);
        ::close(ends[1]);
    }
};

// A new connection once the helper has judged this program's file (on its first connection).
void PeerCheckWhenTaken(benchmark::State& state)
{
    Pair pair;
    if (!sim::PeerCheck::check(pair.ends[0], requirement)) {
        state.SkipWithError("this program does not pass the check");
        return;
    }
    for (auto _ : state) {
        auto peer = sim::PeerCheck::check(pair.ends[0], requirement);
        if (!peer)
            state.SkipWithError("this program does not pass the check");
        benchmark::DoNotOptimize(peer);
    }
}
TUMBLERS_BENCHMARK(PeerCheckWhenTaken)->Unit(benchmark::kMillisecond);

// The first connection a helper takes: every file of code the client maps is read and hashed (its
// program's file whole).
void PeerCheckFirstConnection(benchmark::State& state)
{
    Pair pair;
    for (auto _ : state) {
        sim::PeerCheck::forgetFiles();
        auto peer = sim::PeerCheck::check(pair.ends[0], requirement);
        if (!peer)
            state.SkipWithError("this program does not pass the check");
        benchmark::DoNotOptimize(peer);
    }
}
TUMBLERS_BENCHMARK(PeerCheckFirstConnection)->Unit(benchmark::kMillisecond);

void PeerCheckBeforeEachMessage(benchmark::State& state)
{
    Pair pair;
    auto peer = sim::PeerCheck::check(pair.ends[0], requirement);
    if (!peer) {
        state.SkipWithError("this program does not pass the check");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(peer->stillHolds());
}
TUMBLERS_BENCHMARK(PeerCheckBeforeEachMessage)->Unit(benchmark::kMillisecond);

// A records folder that somebody filled with 6,000 files that are no records, beside three genuine ones
// (copies of this program's): the records learnt again after one of those files was written (the folder
// is listed again and only that file read; none of the others is watched or read).
void SignatureRecordsAfterAChangeAmongJunk(benchmark::State& state)
{
    QTemporaryDir folder;
    for (const char* copy : {"a.json", "b.json", "c.json"})
        QFile::copy(sim::signatureRecordsFolder() + QStringLiteral("/tumblers_bench.json"), folder.filePath(QString::fromLatin1(copy)));
    for (int i = 0; i < 6000; ++i) {
        QFile file(folder.filePath(QStringLiteral("junk-%1.json").arg(i)));
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"identifier": "com.wrenfield.Tumblers", "teamIdentifier": "WRENFIELD1"})");
    }
    sim::RecordsFolder records(folder.path(), sim::fileSystemWatches());
    if (records.current().records.size() != 3) {
        state.SkipWithError("the genuine records are not believed");
        return;
    }
    QFile junk(folder.filePath(QStringLiteral("junk-0.json")));
    if (!junk.open(QIODevice::Append)) {
        state.SkipWithError("cannot write the folder");
        return;
    }
    for (auto _ : state) {
        junk.write(" ");
        junk.flush();
        benchmark::DoNotOptimize(records.current());
    }
}
TUMBLERS_BENCHMARK(SignatureRecordsAfterAChangeAmongJunk)->Unit(benchmark::kMillisecond);

} // namespace
