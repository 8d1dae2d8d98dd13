#include "listener_delegate.h"

#include "service.h"

#include <unistd.h>

namespace tumblers::helper {

bool ListenerDelegate::shouldAcceptNewConnection(platform::xpc::IncomingConnection& connection)
{
    connection.setExportedInterface(TumblersHelperXPC::interface());
    connection.setExportedObject(std::make_shared<Service>());
    {
        std::lock_guard locker(openConnections_.lock);
        ++openConnections_.count;
    }
    connection.setInvalidationHandler([this] {
        std::lock_guard locker(openConnections_.lock);
        if (--openConnections_.count == 0)
            _exit(0); // at once, while still holding the lock: no newcomer is counted after this
    });
    connection.resume();
    return true;
}

} // namespace tumblers::helper
