#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>

#include <optional>

namespace tumblers::platform {

// The accent colour the user picked for controls (sRGB).
QColor accentColor();

// The two named appearances windows draw in.
enum class AppearanceName { aqua, darkAqua };

// The system's window background colour in the light or the dark appearance.
QColor windowBackgroundColor(bool dark);

// The colours stock widgets draw with in the light or the dark appearance.
QPalette stockPalette(bool dark);

// The appearance of the app's windows: the app's own when it sets one, else the system's ("Dark" under
// the global "AppleInterfaceStyle"). Main actor.
class Appearance : public QObject {
    Q_OBJECT
public:
    static Appearance& shared();
    Appearance();

    // The app's own appearance; nothing follows the system.
    void setAppAppearance(std::optional<AppearanceName> name);
    std::optional<AppearanceName> appAppearance() const { return app_; }

    bool systemIsDark() const;
    // The appearance the app's windows are drawn in.
    bool isDark() const;

Q_SIGNALS:
    // The app's or the system's appearance changed.
    void changed();

private:
    std::optional<AppearanceName> app_;
};

} // namespace tumblers::platform
