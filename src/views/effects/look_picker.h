#pragma once

#include "support/look.h"
#include "views/kit/binding.h"
#include "views/pages/kit/mode_tabs.h"

#include <functional>
#include <map>
#include <QWidget>

#include <optional>

class QGridLayout;
class QVBoxLayout;

namespace tumblers {

class ColorMixer;
class LookTile;
class MixTile;
class SwitchToggle;

// The editor of one look, on a card: a tab per kind (colours with saved colours and a mixer,
// gradients with editable ends and direction, meshes, the wallpaper or a picture with blur and dim).
// Every choice is written through the binding at once. With `sameAs` (the desktop cover's page) a
// "Same as Backdrop" switch comes first, and while it is on the card holds nothing else. The owner
// calls refresh() when the look or the switch changes elsewhere.
class LookPicker : public QWidget {
    Q_OBJECT
public:
    enum class Editing { color, start, end };

    LookPicker(Binding<Look> look, const QColor& tint, std::optional<Binding<bool>> sameAs = std::nullopt,
               QWidget* parent = nullptr);

    // The look a tab starts with before this picker has seen one of its kind.
    static Look first(Look::Kind kind);
    static Look::Kind kindOf(const Look& look);

    Look::Kind kind() const { return kind_; }
    std::optional<Editing> editing() const { return editing_; }
    // Follows a look or switch changed elsewhere.
    void refresh();
    // Opens the picture chooser.
    void choosePicture();
    // Opens or closes the mixer.
    void setEditing(std::optional<Editing> editing);
    // Shows another tab: a kind the look is not of gets the look last seen of it, else its first.
    void setKind(Look::Kind kind);
    // "Remove" on the picture tile.
    void removePicture();

    ModeTabs<Look::Kind>* tabs() const { return tabs_; }
    ColorMixer* mixer() const { return mixer_; }
    // The tiles of the tab showing, in order (presets, then the saved row or the picture row).
    QList<QWidget*> tiles() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void rebuild();
    void buildColors(QVBoxLayout* layout);
    void buildGradients(QVBoxLayout* layout);
    void buildMeshes(QVBoxLayout* layout);
    void buildPictures(QVBoxLayout* layout);
    QGridLayout* grid(QVBoxLayout* layout, int spacing);
    void choose(const Look& look, bool closesMixer);
    std::optional<RGB> customColor() const;
    std::tuple<RGB, RGB, int> gradientParts() const;
    std::pair<int, int> blurAndDim() const;
    void rememberColor();

    Binding<Look> look_;
    QColor tint_;
    std::optional<Binding<bool>> sameAs_;
    Look::Kind kind_;
    std::map<Look::Kind, Look> recent_;
    std::optional<Editing> editing_;
    Look shown_;

    SwitchToggle* sameSwitch_ = nullptr;
    ModeTabs<Look::Kind>* tabs_ = nullptr;
    QWidget* content_ = nullptr;
    ColorMixer* mixer_ = nullptr;
    QList<QWidget*> tiles_;
    // What follows the look without building the tab again: selection rings, the mix tile, wells.
    QList<std::function<void()>> updaters_;
    bool shownSame_ = false;
};

} // namespace tumblers
