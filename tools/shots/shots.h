#pragma once

#include <QImage>
#include <QString>

#include <functional>

class QWidget;

namespace tumblers::shots {

// One picture: a file name (without ".png") and how to draw it on a fresh simulated Mac.
struct Shot {
    QString name;
    std::function<QImage()> render;
    // Taken on a real display (under Xvfb) of the whole screen instead of offscreen.
    bool wholeScreen = false;
};

// Adds a picture; one static registration per picture:
//   static const bool added = shots::add({"menubar-plain", [] { ... }});
bool add(Shot shot);

// The widget drawn at twice its size in points, on a transparent ground.
QImage grab(QWidget* widget);
// The widget's rectangle `part` (in points) at twice the size.
QImage grab(QWidget* widget, const QRect& part);

// Lets events, animations and timers run for `milliseconds` of real time.
void settle(int milliseconds);

} // namespace tumblers::shots
