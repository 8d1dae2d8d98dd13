#pragma once

#include "platform/runtime/objects.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace tumblers::platform::sim {

// A method of a simulated object: receives the arguments (and may change them, as a method that
// fills in a record does) and gives the answer.
using Method = std::function<QVariant(QVariantList& arguments)>;

// A class of a framework library (a Mac path, opened through platform/frameworks.h). The app can
// look it up only once it has loaded that library. `instance` is what the plain initialiser makes:
// the same object every time, so that a test can set it up before the app makes it; it also answers
// for the class whether its instances respond to a selector.
struct SimClass {
    SystemObject classObject;
    SystemObject instance;
};
SimClass defineClass(const QString& name, const QString& library, bool platformObject = true);
// How many instances the app made of the class with the plain initialiser.
int instancesMade(const QString& className);

// An object that a method or a property hands out.
SystemObject makeObject(const QString& className, bool platformObject = true);

// A property answered by its getter `key` and, when settable, by its setter "setKey:".
void setProperty(const SystemObject& object, const QString& key, const QVariant& value, bool settable = true);
void removeProperty(const SystemObject& object, const QString& key);
QVariant property(const SystemObject& object, const QString& key);

// A method of its own; it takes precedence over a property's getter or setter of that selector.
void setMethod(const SystemObject& object, const QString& selector, Method method);
void removeMethod(const SystemObject& object, const QString& selector);

// The messages the object received (sent directly or through key-value coding's setter), oldest
// first, as the selector followed by its arguments: "setEnabled: true", "setRelativeVolume: 0.5".
QStringList messages(const SystemObject& object);

} // namespace tumblers::platform::sim
