/*
 * Loads the Mac's libraries with dlopen and finds their functions with dlsym, remembering both
 * results under one mutex. open() and lookup() start the simulated Mac before they take that
 * mutex, then share openLocked(). A reset empties both tables, so later calls resolve again.
 */
#include "platform/runtime/frameworks.h"

#include "platform/core/home.h"
#include "platform/sim/mac_start.h"
#include "support/shared.h"

#include <QFile>
#include <QHash>
#include <QMutex>

#include <dlfcn.h>

namespace tumblers::platform::frameworks {

namespace {
QMutex cacheLock;

struct Cache {
    QHash<QString, void*> libraries;
    QHash<QString, void*> symbols;
};

Cache& cache()
{
    static Cache instance;
    static const bool registered = [] {
        // A new simulated Mac (tests) looks its libraries up again; loaded ones stay loaded.
        Shared::onReset([] {
            QMutexLocker locker(&cacheLock);
            instance.libraries.clear();
            instance.symbols.clear();
        });
        return true;
    }();
    Q_UNUSED(registered);
    return instance;
}

// The caller holds cacheLock; it is not recursive, so lookup() would deadlock if it called open()
// instead of this.
void* openLocked(const QString& macPath)
{
    auto& libraries = cache().libraries;
    if (auto it = libraries.find(macPath); it != libraries.end())
        return it.value();
    void* handle = ::dlopen(QFile::encodeName(systemPath(macPath)).constData(), RTLD_NOW | RTLD_LOCAL);
    // A failed load is kept as nullptr too, so it is not retried until a reset.
    libraries.insert(macPath, handle);
    return handle;
}
} // namespace

void* open(const QString& macPath)
{
    sim::startMac();
    QMutexLocker locker(&cacheLock);
    return openLocked(macPath);
}

bool isLoaded(const QString& macPath)
{
    QMutexLocker locker(&cacheLock);
    // Unknown and failed paths both give nullptr, and nothing is loaded here.
    return cache().libraries.value(macPath) != nullptr;
}

void* lookup(const QString& macPath, const char* symbol)
{
    sim::startMac();
    QMutexLocker locker(&cacheLock);
    const QString key = macPath + QLatin1Char('\n') + QLatin1String(symbol);
    auto& symbols = cache().symbols;
    if (auto it = symbols.find(key); it != symbols.end())
        return it.value();
    void* handle = openLocked(macPath);
    void* address = handle ? ::dlsym(handle, symbol) : nullptr;
    symbols.insert(key, address);
    return address;
}

} // namespace tumblers::platform::frameworks
