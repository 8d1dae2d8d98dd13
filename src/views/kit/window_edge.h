#pragma once

class QWidget;

namespace tumblers {

// Draws a hairline round the edge of `window`, over everything inside it, in the window's appearance:
// a window without a frame that meets another window of its ground reads as a window of its own.
// The line follows the window's size and takes no clicks. Once per window.
void addWindowEdge(QWidget* window);

// Whether `window` draws the hairline.
bool hasWindowEdge(const QWidget* window);

} // namespace tumblers
