#pragma once

#include <QObject>

namespace tumblers {

// Whether this Mac lets the app hide other apps' menu-bar icons.
struct MenuBarHiding {
    static bool isAvailable();
};

// Hides and reveals the menu-bar icons the user chose. So far only the switch the store uses; scanning
// and placing the icons come later.
class MenuBarIcons : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
public:
    using QObject::QObject;

    bool active() const { return active_; }
    int hiddenCount() const { return 0; }

    // Throws TumblerError: failed without hiding on this Mac, needsAccessibility without trust.
    void show();
    void hide();

Q_SIGNALS:
    void activeChanged();

private:
    void setActive(bool active);
    bool active_ = false;
};

} // namespace tumblers
