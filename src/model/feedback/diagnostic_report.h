#pragma once

#include "support/clock.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace tumblers {

class Look;
class TumblerStore;

// The plain-text report a user copies for support: the app and the Mac, the permissions, the
// tumblers, the modes, the stored settings, then the recent crash reports and the app's own log. It
// names nothing the user named, leaves out settings whose keys suggest a secret or a personal path
// and shows long or path-like texts only by their length.
class DiagnosticReport {
public:
    // Re-reads the tumblers, builds the report (the crash and log part off the main thread) and puts
    // it on the general pasteboard. Never fails.
    static QCoro::Task<> copy();

    // The system uptime when the app started, in seconds: noted by noteLaunch(), or at first read.
    static double launchUptime();
    static void noteLaunch();

    // The lines of the app, the Mac, the permissions, the switches, the modes and the settings dump,
    // ending in an empty line. Main thread.
    static QStringList state(TumblerStore& store);
    // The dump of the app's own stored settings.
    static QStringList settings();

    // The crash and log sections with their headings, as copy() reads them off the main thread.
    static QStringList collected(const QDateTime& now);
    // The app's crash, hang and spin reports of the last `days` days: a count, then the newest
    // `limit` of them summarised. Safe on any thread.
    static QStringList recentCrashes(int days, int limit, const QDateTime& now = Clock::now());
    // The lines that summarise one "ips" report (its whole text) with at most `frames` frames.
    static QStringList summarizeCrash(const QString& text, const QString& fileName, int frames);
    // The app's own log entries of the last `minutes` minutes, at most the last `limit`. Safe on any
    // thread.
    static QStringList recentLog(int minutes, int limit, const QDateTime& now = Clock::now());

    // "1 min", "47 h", "2 days": whole minutes up to 119, whole hours up to 47, then whole days.
    static QString span(double seconds);
    static QString describe(const Look& look);
    // A kernel value's text up to its first zero byte; nothing when the kernel has none.
    static std::optional<QString> sysctlString(const QString& name);
    // The path with the home folder written "~" when it is the home or lies inside it.
    static QString abbreviatingHome(const QString& path);
};

} // namespace tumblers
