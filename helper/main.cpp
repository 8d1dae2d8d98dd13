// TumblersHelper: the privileged helper that launchd starts on demand for the app. It serves the
// TumblersHelperXPC protocol on its Mach service to the app alone, and ends when its last connection
// ends, whether it served or refused it, or when no client comes soon after it was started.

#include "helper_settings.h"
#include "listener_delegate.h"

#include "platform/core/code_signing.h"
#include "platform/core/xpc.h"
#include "platform/core/tumblers_helper_xpc.h"

#include <cstdio>

#include <unistd.h>

namespace {
tumblers::helper::ListenerDelegate* delegate = nullptr;
std::unique_ptr<tumblers::platform::xpc::Listener> listener;
} // namespace

int main()
{
    using namespace tumblers;
    // Without a requirement every program could connect: a build without a valid one does not serve.
    const QString requirement = QString::fromUtf8(helper::clientRequirement);
    if (!platform::codeSigning::isValidRequirement(requirement)) {
        std::fprintf(stderr, "TumblersHelper: the client requirement does not parse: %s\n", qPrintable(requirement));
        return 78;
    }
    delegate = new helper::ListenerDelegate();
    QString error;
    listener = platform::xpc::Listener::machService(QString::fromLatin1(TumblersHelperXPC::machServiceName), &error);
    if (!listener) {
        std::fprintf(stderr, "TumblersHelper: %s\n", qPrintable(error));
        return 78; // a configuration error: run by launchd only
    }
    listener->setConnectionCodeSigningRequirement(requirement);
    listener->setDelegate(delegate);
    // A refused client was the last, or none came: nothing keeps the helper.
    listener->setIdleHandler([] { _exit(0); });
    listener->resume();
    platform::xpc::parkMainThread();
}
