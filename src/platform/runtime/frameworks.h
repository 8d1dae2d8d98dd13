#pragma once

#include <QString>

namespace tumblers::platform::frameworks {

// Opens a library of the Mac at its path (under systemPath) with every symbol bound at once.
// The handle is kept and never closed; nullptr when the library is missing or does not load.
void* open(const QString& macPath);

// Whether open() has loaded the library (its classes are then known to the object runtime).
bool isLoaded(const QString& macPath);

// A function of a library of the Mac, looked up by name; nullptr when the library or the symbol is
// missing. Lookups are cached; the cache is thread-safe.
void* lookup(const QString& macPath, const char* symbol);

template <class Fn>
Fn function(const QString& macPath, const char* symbol)
{
    return reinterpret_cast<Fn>(lookup(macPath, symbol));
}

} // namespace tumblers::platform::frameworks
