#pragma once

#include <QObject>

#include <memory>

namespace tumblers {

class AnchoredPanel;
class PaletteModel;
class PaletteView;

// The command palette: its one window, centred on the screen under the pointer, and its model of
// shortcut names and menu-bar icons. `open()` is the one way to show it; the window closes itself.
class Palette : public QObject {
    Q_OBJECT
public:
    static Palette& shared();
    Palette();
    ~Palette() override;

    AnchoredPanel* panel() const { return panel_.get(); }
    PaletteView* view() const { return view_; }
    PaletteModel& model() const { return *model_; }

    // Closes the drop-down panel, clears the query, reloads the lists (the shortcut names and the
    // store's state in tasks, the icons at once), starts building the emoji index on a worker thread,
    // shows the palette on the screen under the pointer, focuses the field and posts
    // "Tumblers.paletteDidOpen". Opening an open palette does all of it again.
    static void open();

private:
    std::unique_ptr<PaletteModel> model_;
    std::unique_ptr<AnchoredPanel> panel_;
    PaletteView* view_ = nullptr;
};

} // namespace tumblers
