#pragma once

#include "platform/core/xpc.h"

#include <mutex>

namespace tumblers::helper {

// Accepts every connection that reached it (the listener has checked the client's signature), exports a
// new Service on it, and ends the process with status 0 when the last open connection ends.
class ListenerDelegate : public platform::xpc::ListenerDelegate {
public:
    bool shouldAcceptNewConnection(platform::xpc::IncomingConnection& connection) override;

private:
    // Connections accepted and not yet ended; the exit decision uses the value computed under the lock.
    struct OpenConnections {
        std::mutex lock;
        qint64 count = 0;
    } openConnections_;
};

} // namespace tumblers::helper
