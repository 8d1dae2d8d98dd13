#pragma once

#include "platform/core/xpc.h"
#include "platform/core/tumblers_helper_xpc.h"

#include <QString>
#include <QStringList>

namespace tumblers::helper {

// Runs a program of the Mac with its output and errors discarded; true exactly when it could be
// launched and exited with status 0. It waits for the program without a time limit.
bool run(const QString& path, const QStringList& arguments);

// The object each accepted connection exports. It keeps no state.
class Service : public TumblersHelperXPC, public platform::xpc::ExportedObject {
public:
    void setPowerMode(const QString& setting, qint64 battery, qint64 charger, std::function<void(bool)> reply) override;
    void flushDNS(std::function<void(bool)> reply) override;
    void version(std::function<void(qint64)> reply) override;

    // Hands a message that the exported interface let through to its method.
    void invoke(const platform::xpc::Invocation& invocation,
                std::function<void(const platform::xpc::Value&)> reply) override;
};

} // namespace tumblers::helper
