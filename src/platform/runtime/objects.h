#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace tumblers::platform {

struct ObjectData;

// An object of the Mac's object runtime, as the private frameworks hand them out (nil when empty).
// Copies refer to the same object. Only the main actor uses them.
class SystemObject {
public:
    SystemObject() = default;
    explicit SystemObject(std::shared_ptr<ObjectData> data) : data_(std::move(data)) {}

    bool isNil() const { return !data_; }
    explicit operator bool() const { return data_ != nullptr; }
    bool operator==(const SystemObject& other) const { return data_ == other.data_; }

    // Whether it descends from the runtime's root object class (what the app can message safely).
    bool isPlatformObject() const;
    QString className() const;

    // Whether the object answers the selector ("setEnabled:", "sharedInstance" …).
    bool respondsTo(const QString& selector) const;

    // Sends a message. The arguments go in and come back changed where the method fills them in
    // (a record passed by pointer is a QByteArray of its size). The answer is invalid for a method
    // that answers nothing; an object answers as a QVariant holding a SystemObject.
    // Sending a message the object does not answer is a fault of the caller: nothing happens and
    // the answer is invalid.
    QVariant send(const QString& selector, QVariantList& arguments) const;
    QVariant send(const QString& selector) const;

    // Key-value coding: the value of the getter named `key`; invalid when the object has none.
    QVariant value(const QString& key) const;
    // Key-value coding: calls "setKey:" with the value; nothing happens when the object has none.
    void setValue(const QString& key, const QVariant& value) const;

    // Whether instances of this class object answer the selector (false for other objects).
    bool instancesRespondTo(const QString& selector) const;

    // A class object makes a new instance with the plain initialiser (nil for other objects).
    SystemObject makeInstance() const;

    ObjectData* data() const { return data_.get(); }

private:
    std::shared_ptr<ObjectData> data_;
};

// A completion block handed to a method: called, on any thread, with the error's localized
// description, or with none when the work succeeded.
struct CompletionBlock {
    std::function<void(const std::optional<QString>& error)> call;
};

struct ObjectRuntime {
    // The class object of that name, or nil when no loaded library defines it.
    static SystemObject lookUpClass(const QString& name);
};

// The setter selector that key-value coding uses for a key: "relativeVolume" → "setRelativeVolume:".
QString setterSelector(const QString& key);

} // namespace tumblers::platform

Q_DECLARE_METATYPE(tumblers::platform::SystemObject)
Q_DECLARE_METATYPE(tumblers::platform::CompletionBlock)
