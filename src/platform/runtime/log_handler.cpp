/*
 * Routes Qt's messages: those whose category has a subsystem go to the unified log, where debug
 * and info ones stop, and all others go on to the handler installed before.
 */
#include "platform/runtime/log.h"

#include "support/logging.h"

#include <atomic>

namespace tumblers::platform {

namespace {

// Atomic, as Qt may call the handler from any thread.
std::atomic<QtMessageHandler> previous{nullptr};

LogLevel level(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return LogLevel::debug;
    case QtInfoMsg:
        return LogLevel::info;
    case QtWarningMsg:
        return LogLevel::error;
    case QtCriticalMsg:
    case QtFatalMsg:
        return LogLevel::fault;
    }
    return LogLevel::undefined;
}

void forward(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const std::optional<QString> subsystem = logSubsystem(context.category);
    if (subsystem)
        UnifiedLog::write(*subsystem, QString::fromLatin1(context.category), message, level(type));
    if (subsystem && (type == QtDebugMsg || type == QtInfoMsg))
        return;
    if (const QtMessageHandler next = previous.load())
        next(type, context, message);
}

} // namespace

void installLogHandler()
{
    const QtMessageHandler before = qInstallMessageHandler(&forward);
    // On a second call Qt returns forward itself; storing it would make forward call itself
    // without end.
    if (before != &forward)
        previous.store(before);
}

} // namespace tumblers::platform
