#pragma once

#include <QObject>

#include <memory>

namespace tumblers {

class AnchoredPanel;

// The command palette: a centred panel of its own. So far its window and opening; its model, rows
// and keys come later.
class Palette : public QObject {
    Q_OBJECT
public:
    static Palette& shared();
    Palette();
    ~Palette() override;

    AnchoredPanel* panel() const { return panel_.get(); }
    // Shows the palette centred on the screen under the pointer.
    static void open();

private:
    std::unique_ptr<AnchoredPanel> panel_;
};

} // namespace tumblers
