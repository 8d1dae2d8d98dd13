#pragma once

#include <functional>
#include <memory>

namespace tumblers {

// The app's long-lived shared objects. Each is created on first use and lives until resetAll(),
// which the app calls on its way out and tests call between cases, so that no test sees another's state.
class Shared {
public:
    template <class T>
    static T& instance()
    {
        static std::unique_ptr<T> holder;
        if (!holder) {
            auto made = std::make_unique<T>();
            // Dependencies created by T's constructor were pushed first, so they outlive T.
            holder = std::move(made);
            pushDestroyer([] { holder.reset(); });
        }
        return *holder;
    }

    // Destroys every shared object, newest first, and runs the registered reset hooks.
    static void resetAll();

    // A hook that resetAll() runs after the shared objects are gone (caches of the stand-in Mac).
    static void onReset(std::function<void()> hook);

private:
    static void pushDestroyer(std::function<void()> destroy);
};

} // namespace tumblers
