#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class QProcess;

namespace tumblers {

// Runs a command-line tool of the Mac off the main actor.
struct Command {
    struct Output {
        qint32 status = -1; // exit status; -1 when the tool did not start
        QByteArray out;     // standard output, unchanged
        QString err;        // standard error as UTF-8 (empty when it is not), or why the tool did not start
    };

    // Never throws: judging the status is the caller's business.
    static QCoro::Task<Output> run(QString path, QStringList arguments);

    // The same for a program of the machine the app runs on (the user's login shell): `hostPath` is
    // used as it is, not mapped into the simulated Mac.
    static QCoro::Task<Output> runHost(QString hostPath, QStringList arguments);

    // Standard error as the runners report it: UTF-8, or empty when it is not valid UTF-8.
    static QString decodeStrict(const QByteArray& bytes);

    // Why a tool at `path` (a Mac path) did not start, for the user.
    static QString launchFailure(const QString& path, const QString& systemReason);

    // How many tools were started and have not ended yet.
    static int running();

    // Why the tool at `path` (a Mac path) cannot start, checked before starting it; empty when it may.
    static std::optional<QString> cannotStart(const QString& path);

    // Every tool runs in a process group of its own that ends with the app, even a killed one.
    // `confine` before starting; `enter` once started (gives the group), `leave` once ended.
    static void confine(QProcess& process);
    static qint64 enter(const QProcess& process);
    static void leave(qint64 group);
    // Ends the groups of the tools still under way (the app quits).
    static void endAll();
    // Kills them from a signal handler (the app ends at once): async-signal-safe, takes no lock.
    static void killAllFromSignalHandler();
};

} // namespace tumblers
