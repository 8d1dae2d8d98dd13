#pragma once

#include <functional>

namespace tumblers::platform {

// The app's Location Services permission (raw values as the system gives them).
enum class LocationAuthorization {
    notDetermined = 0,
    restricted = 1,
    denied = 2,
    authorizedAlways = 3,
    authorizedWhenInUse = 4,
};

// A location manager of the app. Its delegate hears permission changes on any thread.
class LocationManager {
public:
    explicit LocationManager(std::function<void()> authorizationChanged);
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    LocationAuthorization authorizationStatus() const;
    // Asks the user for permission while the app is in use; the answer arrives through the delegate.
    void requestWhenInUseAuthorization();

private:
    int token_;
};

// Whether the app may read the Wi-Fi network's name: only with Location Services permission.
bool locationAllowsNetworkName();

} // namespace tumblers::platform
