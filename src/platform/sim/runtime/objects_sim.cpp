// The object runtime of the simulated Mac: classes that tests define in a framework library, and
// objects whose properties and methods tests set. Key-value coding goes through the getter and the
// "set…:" setter, as the runtime's does.

#include "platform/runtime/objects.h"

#include "platform/runtime/frameworks.h"
#include "platform/sim/fresh_state.h"
#include "platform/sim/mac_start.h"
#include "platform/sim/runtime/objects_control.h"

#include <QHash>

namespace tumblers::platform {

// State behind a SystemObject handle. It is held by shared pointer, so what a test sets through
// its handle is what the app's handle answers with, and messages sent through either one land in
// the same list.
struct ObjectData {
    QString className;
    bool platformObject = true;
    struct Property {
        QVariant value;
        bool settable = true;
    };
    QHash<QString, Property> properties;
    QHash<QString, sim::Method> methods;
    QStringList messages;
    // Set on class objects.
    bool isClass = false;
    QString library;
    // Made together with the class object; makeInstance hands out this object instead of a new
    // one.
    SystemObject instance;
};

namespace {

struct ObjectsState {
    QHash<QString, SystemObject> classes;
    // Counted by class name in makeInstance; a name without an entry reads as 0.
    QHash<QString, int> made;
};

ObjectsState& objectsState()
{
    return sim::freshState<ObjectsState>();
}

// The property key whose setter this selector is ("setRelativeVolume:" → "relativeVolume").
QString keyOfSetter(const QString& selector)
{
    // Five characters is the shortest setter, such as "setX:": the prefix, one letter of the key
    // and the colon.
    if (selector.size() < 5 || !selector.startsWith(QLatin1String("set")) || !selector.endsWith(QLatin1Char(':')))
        return {};
    // Leaves out the three letters of the prefix and the final colon, four characters in all:
    // "setEnabled:" has 11, so 7 are taken from position 3, giving "Enabled" and then "enabled".
    QString key = selector.mid(3, selector.size() - 4);
    // A colon left inside means a selector with several arguments, such as "setLevel:forKey:",
    // which is no property's setter.
    if (key.isEmpty() || key.contains(QLatin1Char(':')))
        return {};
    key[0] = key[0].toLower();
    return key;
}

QString describe(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("nil");
    // A custom type has no built-in id to switch on, so it is told apart by its meta type first.
    // An empty object reads "nil", just like an invalid value.
    if (value.metaType() == QMetaType::fromType<SystemObject>()) {
        const auto object = value.value<SystemObject>();
        return object ? QStringLiteral("<%1>").arg(object.className()) : QStringLiteral("nil");
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QByteArray:
        return QStringLiteral("<%1 bytes>").arg(value.toByteArray().size());
    default:
        return value.toString();
    }
}

} // namespace

bool SystemObject::isPlatformObject() const
{
    return data_ && data_->platformObject;
}

QString SystemObject::className() const
{
    return data_ ? data_->className : QString();
}

// A read-only property answers to its getter but not to its setter; setValue relies on this to
// drop the write.
bool SystemObject::respondsTo(const QString& selector) const
{
    if (!data_)
        return false;
    if (data_->methods.contains(selector) || data_->properties.contains(selector))
        return true;
    const QString key = keyOfSetter(selector);
    if (key.isEmpty())
        return false;
    auto it = data_->properties.constFind(key);
    return it != data_->properties.constEnd() && it->settable;
}

// Records the message, then looks for an answer in this order: a method, a getter, a setter. A
// selector that matches none of them gives an invalid QVariant but still stands in the messages.
QVariant SystemObject::send(const QString& selector, QVariantList& arguments) const
{
    if (!data_)
        return {};
    // The arguments are described before a method runs, as it may change them: the entry keeps
    // what the caller passed in.
    QStringList entry{selector};
    for (const QVariant& argument : std::as_const(arguments))
        entry.append(describe(argument));
    data_->messages.append(entry.join(QLatin1Char(' ')));

    if (auto it = data_->methods.constFind(selector); it != data_->methods.constEnd()) {
        // A copy: the method may replace itself.
        const sim::Method method = it.value();
        return method(arguments);
    }
    if (auto it = data_->properties.constFind(selector); it != data_->properties.constEnd())
        return it->value;
    const QString key = keyOfSetter(selector);
    if (!key.isEmpty() && !arguments.isEmpty()) {
        auto it = data_->properties.find(key);
        if (it != data_->properties.end() && it->settable)
            it->value = arguments.first();
    }
    return {};
}

QVariant SystemObject::send(const QString& selector) const
{
    QVariantList none;
    return send(selector, none);
}

// Unlike send, reading by key leaves no entry in the messages. A method with the key as its
// selector wins over the stored property.
QVariant SystemObject::value(const QString& key) const
{
    if (!data_)
        return {};
    if (auto it = data_->methods.constFind(key); it != data_->methods.constEnd()) {
        QVariantList none;
        const sim::Method method = it.value();
        return method(none);
    }
    return data_->properties.value(key).value;
}

// Goes through send, so the write is recorded and a method set for the setter's selector runs in
// place of the plain store. A missing or read-only key is ignored without a message.
void SystemObject::setValue(const QString& key, const QVariant& value) const
{
    const QString selector = setterSelector(key);
    if (!respondsTo(selector))
        return;
    QVariantList arguments{value};
    send(selector, arguments);
}

bool SystemObject::instancesRespondTo(const QString& selector) const
{
    return data_ && data_->isClass && data_->instance.respondsTo(selector);
}

// An object that is not a class gives an empty object and leaves the count alone.
SystemObject SystemObject::makeInstance() const
{
    if (!data_ || !data_->isClass)
        return {};
    ++objectsState().made[data_->className];
    return data_->instance;
}

// A class whose library is not loaded looks the same as an unknown name: both give an empty
// object.
SystemObject ObjectRuntime::lookUpClass(const QString& name)
{
    sim::startMac();
    const SystemObject found = objectsState().classes.value(name);
    if (!found || !frameworks::isLoaded(found.data()->library))
        return {};
    return found;
}

QString setterSelector(const QString& key)
{
    if (key.isEmpty())
        return {};
    return QStringLiteral("set") + key.at(0).toUpper() + key.mid(1) + QLatin1Char(':');
}

namespace sim {

// The class object and its instance are two objects under one name, so a property set on one does
// not show on the other. Defining a name again replaces the class for later lookups.
SimClass defineClass(const QString& name, const QString& library, bool platformObject)
{
    SystemObject classObject = makeObject(name, platformObject);
    classObject.data()->isClass = true;
    classObject.data()->library = library;
    classObject.data()->instance = makeObject(name, platformObject);
    objectsState().classes.insert(name, classObject);
    return {classObject, classObject.data()->instance};
}

int instancesMade(const QString& className)
{
    return objectsState().made.value(className);
}

SystemObject makeObject(const QString& className, bool platformObject)
{
    auto data = std::make_shared<ObjectData>();
    data->className = className;
    data->platformObject = platformObject;
    return SystemObject(std::move(data));
}

// Replaces the whole entry, the settable flag included. It writes past send, so it also changes
// read-only properties and leaves no message.
void setProperty(const SystemObject& object, const QString& key, const QVariant& value, bool settable)
{
    if (object)
        object.data()->properties.insert(key, {value, settable});
}

void removeProperty(const SystemObject& object, const QString& key)
{
    if (object)
        object.data()->properties.remove(key);
}

// Reads the stored value even where a method of the same name would answer the app.
QVariant property(const SystemObject& object, const QString& key)
{
    return object ? object.data()->properties.value(key).value : QVariant();
}

void setMethod(const SystemObject& object, const QString& selector, Method method)
{
    if (object)
        object.data()->methods.insert(selector, std::move(method));
}

void removeMethod(const SystemObject& object, const QString& selector)
{
    if (object)
        object.data()->methods.remove(selector);
}

QStringList messages(const SystemObject& object)
{
    return object ? object.data()->messages : QStringList();
}

} // namespace sim

} // namespace tumblers::platform
