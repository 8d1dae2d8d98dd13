#pragma once

#include "platform/screens/screens.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace tumblers {

// Hides the camera notch by showing, on every notched screen, a copy of its wallpaper whose top
// strip (as tall as the menu bar) is black. The copies live in Application Support
// "Tumblers/Notch" as "wallpaper-<screen number>.jpg".
struct NotchWallpaper {
    // The folder of the copies, made on first use.
    static QString folder();
    // The copy file of a screen.
    static QString file(const platform::ScreenInfo& screen);
    // The screen's "NSScreenNumber", 0 when it is missing or no number.
    static qint64 screenNumber(const platform::ScreenInfo& screen);

    // Whether any screen has a notch.
    static bool hasNotch();
    // Gives every notched screen that does not show its copy yet the banded copy of its wallpaper;
    // the records "<screen number>=<previous wallpaper path>" of the screens changed, in screen order.
    // Throws TumblerError; screens changed before the error get their wallpaper back first.
    static QStringList show();
    // Puts back the wallpapers that show() recorded; skips malformed records and gone screens.
    static void restore(const QStringList& records);
    // The JPEG of the image with its top fraction `band` (0 to 1) painted black; none when the
    // image cannot be drawn or encoded.
    static std::optional<QByteArray> paint(const QImage& image, double band);
};

} // namespace tumblers
