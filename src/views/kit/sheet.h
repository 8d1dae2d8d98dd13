#pragma once

class QDialog;
class QWidget;

namespace tumblers {

// Opens `sheet` as a sheet of `window`: window-modal and without a frame of its own, at the top of the
// window and centred across it, no taller than the window leaves room for, with a hairline round its
// edge. While it is up the window is veiled behind it, the sheet's shadow falls on the veil, the
// window takes no clicks and comes to the front only with the sheet above it; the sheet moves with
// the window, and the window's closing rejects it.
void presentSheet(QDialog* sheet, QWidget* window);

// The sheet up over `window`, if any.
QDialog* sheetOver(const QWidget* window);

} // namespace tumblers
