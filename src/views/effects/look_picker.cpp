/*
 * Lets the user choose a look by kind, writes each choice to a binding and shows what the binding
 * holds. A tab picks the kind, and rebuild() then replaces the content with new controls, which
 * leave closures in updaters_ that bring them up to date in place. A click on a tile or a move of
 * a control goes through choose(), which sets the binding and calls follow(). That compares the
 * held look with what is shown and either rebuilds or runs the updaters, and it serves changes
 * made elsewhere too, through refresh(). recent_ keeps the last look of each kind for a return to
 * its tab, and editing_ says which colour the mixer is open on.
 */
#include "views/effects/look_picker.h"

#include "model/store/tumbler_store.h"
#include "platform/apps/application.h"
#include "platform/apps/open_panel.h"
#include "support/localization.h"
#include "views/effects/color_mixer.h"
#include "views/effects/look_preview.h"
#include "views/effects/look_tiles.h"
#include "views/kit/card_surface.h"
#include "views/kit/discard.h"
#include "views/kit/pop_up_menu.h"
#include "views/kit/shapes.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace tumblers {

namespace {

// Tiles are placed at index / columns and index % columns: the ninth tile, index 8, goes to row 1,
// column 1.
constexpr int columns = 7;

TumblerStore& lookPickerStore()
{
    return TumblerStore::shared();
}

// The gradient being edited, shown 36 points high on a rounded swatch.
class GradientSwatch : public QWidget {
public:
    // The look is fetched anew at every paint, so update() is enough to show a change.
    GradientSwatch(std::function<Look()> look, QWidget* parent) : QWidget(parent), look_(std::move(look))
    {
        setFixedHeight(36);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        painter.save();
        painter.setClipPath(continuousRect(box, 8));
        LookPreview::paint(painter, box, look_());
        painter.restore();
        painter.setPen(QPen(Theme::primary(Environment::isDark(this), 0.12), 1));
        painter.drawPath(continuousRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 7.5));
    }

private:
    std::function<Look()> look_;
};

} // namespace

// kind_ and shown_ start from the member look_, as the parameter has been moved from by then;
// look_ must therefore be declared before them.
LookPicker::LookPicker(Binding<Look> look, const QColor& tint, std::optional<Binding<bool>> sameAs, QWidget* parent)
    : QWidget(parent), look_(std::move(look)), tint_(tint), sameAs_(std::move(sameAs)), kind_(kindOf(look_.get())),
      shown_(look_.get())
{
    auto* card = new QVBoxLayout(this);
    card->setContentsMargins(12, 12, 12, 12);
    card->setSpacing(12);
    // The switch row exists only when there is a second binding to follow; follow() checks
    // sameSwitch_ for that reason.
    if (sameAs_) {
        auto* row = new QHBoxLayout;
        row->addWidget(new TextView(L("Same as Backdrop"), Theme::font(13, QFont::Normal, Theme::Design::standard),
                                    TextView::Style::primary, false, this));
        row->addStretch(1);
        sameSwitch_ = new SwitchToggle(
            {[this] { return sameAs_->get(); },
             [this](const bool& on) {
                 sameAs_->set(on);
                 // The picker has to look at the binding again itself, to hide or show the tabs
                 // and the content.
                 refresh();
             }},
            30, std::nullopt, this);
        sameSwitch_->setAccessibleName(L("Same as Backdrop"));
        row->addWidget(sameSwitch_);
        card->addLayout(row);
        shownSame_ = sameAs_->get();
    }
    tabs_ = new ModeTabs<Look::Kind>({[this] { return kind_; }, [this](const Look::Kind& kind) { setKind(kind); }},
                                     {{Look::Kind::color, "drop.fill", L("Color")},
                                      {Look::Kind::gradient, "circle.lefthalf.filled", L("Gradient")},
                                      {Look::Kind::mesh, "aqi.medium", L("Mesh")},
                                      {Look::Kind::picture, "photo.fill", L("Picture")}},
                                     this);
    card->addWidget(tabs_);
    content_ = new QWidget(this);
    new QVBoxLayout(content_);
    content_->layout()->setContentsMargins(0, 0, 0, 0);
    card->addWidget(content_);
    // A rebuild keeps editing_, so a mixer that is open is made anew and stays on the same colour.
    connect(&lookPickerStore(), &TumblerStore::savedColorsChanged, this, [this] {
        if (kind_ == Look::Kind::color)
            rebuild();
    });
    connect(&lookPickerStore(), &TumblerStore::lastImagePathChanged, this, [this] {
        if (kind_ == Look::Kind::picture)
            rebuild();
    });
    // The look held at the start counts as the recent one of its kind, so leaving its tab and
    // coming back restores it.
    recent_.insert_or_assign(kind_, shown_);
    rebuild();
}

// The look a tab starts with when none of its kind has been held yet. For the wallpaper the
// numbers are blur 40 and dim 20.
Look LookPicker::first(Look::Kind kind)
{
    switch (kind) {
    case Look::Kind::color:
        return Look::color(Look::graphite());
    case Look::Kind::gradient: {
        const Look::GradientPreset& preset = Look::gradients().first();
        return Look::gradient(preset.a, preset.b, 45);
    }
    case Look::Kind::mesh:
        return Look::mesh(QStringLiteral("graphite"));
    case Look::Kind::picture:
        return Look::wallpaper(40, 20);
    }
    return Look::color(Look::graphite());
}

// Five cases map to four tabs: the wallpaper and a chosen image share the picture tab.
Look::Kind LookPicker::kindOf(const Look& look)
{
    switch (look.kind()) {
    case Look::Case::color:
        return Look::Kind::color;
    case Look::Case::gradient:
        return Look::Kind::gradient;
    case Look::Case::mesh:
        return Look::Kind::mesh;
    case Look::Case::wallpaper:
    case Look::Case::image:
        return Look::Kind::picture;
    }
    return Look::Kind::color;
}

void LookPicker::refresh()
{
    follow();
}

// Handles the largest change first. A flipped "same" switch or another kind of look needs
// different controls, so both close the mixer and rebuild; a new look of the same kind only runs
// the updaters. That last path must not rebuild, because it also runs during a drag in the mixer,
// the dial or a slider, and would replace the control being dragged.
void LookPicker::follow()
{
    const Look look = look_.get();
    const bool same = sameAs_ && sameAs_->get();
    // Recorded before the early returns, so a look set from elsewhere is also what its tab goes
    // back to.
    recent_.insert_or_assign(kindOf(look), look);
    if (same != shownSame_) {
        shownSame_ = same;
        if (sameSwitch_)
            sameSwitch_->refresh();
        editing_.reset();
        kind_ = kindOf(look);
        shown_ = look;
        tabs_->refresh();
        rebuild();
        return;
    }
    if (kindOf(look) != kind_) {
        // The kinds agree from here on: the tab switch writes nothing.
        kind_ = kindOf(look);
        editing_.reset();
        shown_ = look;
        tabs_->refresh();
        rebuild();
        return;
    }
    if (look == shown_)
        return;
    shown_ = look;
    for (const auto& update : std::as_const(updaters_))
        update();
    // During the mixer's own write this does nothing; for a change from elsewhere it moves the
    // mixer's knobs.
    if (mixer_)
        mixer_->refresh();
}

// Pressing the current tab closes an open mixer and otherwise shows the same controls. Another tab
// brings back the recent look of that kind, or first() if there is none: going from a gradient to
// Color sets the last plain colour held, or else graphite.
void LookPicker::setKind(Look::Kind kind)
{
    const std::optional<Editing> was = editing_;
    // Cleared before the colour is remembered: a change of the saved colours can rebuild the
    // picker at once, and it should then be built without the mixer. The remembering in turn has
    // to happen before look_.set() below replaces the mixed colour.
    editing_.reset();
    if (was)
        rememberColor();
    if (kind == kind_ && kindOf(look_.get()) == kind) {
        rebuild();
        return;
    }
    // Set before the look is written, so that a refresh() caused by that write finds the new
    // look's kind already current.
    kind_ = kind;
    if (kindOf(look_.get()) != kind) {
        const auto found = recent_.find(kind);
        look_.set(found != recent_.end() ? found->second : first(kind));
    }
    shown_ = look_.get();
    recent_.insert_or_assign(kindOf(shown_), shown_);
    tabs_->refresh();
    rebuild();
}

// Closing the mixer, or moving it to another colour, remembers the colour it was on. Opening it
// from closed remembers nothing.
void LookPicker::setEditing(std::optional<Editing> editing)
{
    if (editing == editing_)
        return;
    const bool wasOpen = editing_.has_value();
    editing_ = editing;
    if (wasOpen)
        rememberColor();
    rebuild();
}

// Applies to plain colours; with a gradient held nothing is saved. The look is kept in a local
// because `color` points into it.
void LookPicker::rememberColor()
{
    const Look held = look_.get();
    if (const auto* color = held.as<Look::ColorLook>())
        lookPickerStore().remember(color->c);
}

void LookPicker::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A picker hides while the page that holds it is being destroyed: the store's listeners (that page
    // among them) hear of the remembered colour once that is over.
    const Look held = look_.get();
    if (const auto* color = held.as<Look::ColorLook>()) {
        // The colour is copied into the call and the store is its target, so the call does not
        // need the picker to be alive.
        QMetaObject::invokeMethod(
            &lookPickerStore(), [c = color->c] { lookPickerStore().remember(c); }, Qt::QueuedConnection);
    }
}

// Sets the look and brings the controls in line. Tiles that replace the colour being mixed pass
// true for `closesMixer`; the mixer, the dial and the sliders pass false, as they must survive
// their own changes.
void LookPicker::choose(const Look& look, bool closesMixer)
{
    if (closesMixer && editing_) {
        // The mixed colour is remembered before the new look replaces it.
        const std::optional<Editing> was = std::exchange(editing_, std::nullopt);
        Q_UNUSED(was);
        rememberColor();
        look_.set(look);
        follow();
        // follow() merely updates the controls when the kind is unchanged, so the mixer goes away
        // only with this rebuild.
        rebuild();
        return;
    }
    look_.set(look);
    follow();
}

// The held colour if it is a plain colour that matches no preset, otherwise none. The mix tile
// shows it, and the saved row leaves it out so that it does not appear twice.
std::optional<RGB> LookPicker::customColor() const
{
    const Look held = look_.get();
    const auto* color = held.as<Look::ColorLook>();
    if (!color)
        return std::nullopt;
    for (const Look::ColorPreset& preset : Look::colors()) {
        if (preset.rgb == color->c)
            return std::nullopt;
    }
    return color->c;
}

// Falls back to the first preset at 45 degrees when no gradient is held, so the wells and the dial
// have values to show.
std::tuple<RGB, RGB, int> LookPicker::gradientParts() const
{
    const Look held = look_.get();
    if (const auto* gradient = held.as<Look::GradientLook>())
        return {gradient->a, gradient->b, gradient->angle};
    const Look::GradientPreset& preset = Look::gradients().first();
    return {preset.a, preset.b, 45};
}

// Lets the two settings carry over between wallpaper and image: with a wallpaper at blur 40 and
// dim 20, choosing a picture gives that picture at 40 and 20. Looks of other kinds give 0 and 0.
std::pair<int, int> LookPicker::blurAndDim() const
{
    const Look look = look_.get();
    if (const auto* wallpaper = look.as<Look::WallpaperLook>())
        return {wallpaper->blur, wallpaper->dim};
    if (const auto* picture = look.as<Look::ImageLook>())
        return {picture->blur, picture->dim};
    return {0, 0};
}

QList<QWidget*> LookPicker::tiles() const
{
    return tiles_;
}

void LookPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCardSurface(painter, QRectF(rect()), 14, false, this);
}

// Replaces all the content for kind_ and editing_, which must be set beforehand. While the look is
// the same as the backdrop's, the tabs and the content are hidden and no controls are built.
void LookPicker::rebuild()
{
    // The updaters, the tile list and mixer_ point to widgets that discardItems() is about to
    // remove, so they are emptied first.
    updaters_.clear();
    tiles_.clear();
    mixer_ = nullptr;
    auto* layout = static_cast<QVBoxLayout*>(content_->layout());
    discardItems(layout);
    const bool same = sameAs_ && sameAs_->get();
    tabs_->setVisible(!same);
    content_->setVisible(!same);
    if (same) {
        updateGeometry();
        return;
    }
    switch (kind_) {
    case Look::Kind::color:
        buildColors(layout);
        break;
    case Look::Kind::gradient:
        buildGradients(layout);
        break;
    case Look::Kind::mesh:
        buildMeshes(layout);
        break;
    case Look::Kind::picture:
        buildPictures(layout);
        break;
    }
    updateGeometry();
}

// Every column gets the same stretch, including those a short last row leaves empty, so its tiles
// stay as wide as the ones above.
QGridLayout* LookPicker::grid(QVBoxLayout* layout, int spacing)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(spacing);
    for (int column = 0; column < columns; ++column)
        grid->setColumnStretch(column, 1);
    layout->addLayout(grid);
    return grid;
}

void LookPicker::buildColors(QVBoxLayout* layout)
{
    layout->setSpacing(10);
    QGridLayout* presets = grid(layout, 6);
    int index = 0;
    for (const Look::ColorPreset& preset : Look::colors()) {
        const Look look = Look::color(preset.rgb);
        // Used for the first state and again by the updater below. It keeps its own copy of the
        // colour, because it outlives the loop.
        const auto selected = [this, rgb = preset.rgb] {
            const Look held = look_.get();
            const auto* color = held.as<Look::ColorLook>();
            return color && color->c == rgb;
        };
        auto* tile = new LookTile(look, L(preset.name), selected(), tint_, 30, content_);
        connect(tile, &QAbstractButton::clicked, this, [this, look] { choose(look, true); });
        updaters_.append([tile, selected] { tile->setSelected(selected()); });
        presets->addWidget(tile, index / columns, index % columns);
        tiles_.append(tile);
        ++index;
    }

    // The mix tile, then up to six saved colours other than the custom one.
    auto* saved = new QWidget(content_);
    auto* row = new QHBoxLayout(saved);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Fills the row now and again whenever the custom colour changes. The old tiles are taken out
    // of tiles_ before they are discarded, so that the list holds no pointer to them.
    const auto fillSaved = [this, saved, row] {
        for (QWidget* old : saved->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            tiles_.removeAll(old);
        discardItems(row);
        auto* mix = new MixTile(customColor(), editing_ == Editing::color, tint_, saved);
        connect(mix, &QAbstractButton::clicked, this, [this] {
            // Pressing the tile while its mixer is open closes it.
            setEditing(editing_ == Editing::color ? std::nullopt : std::optional(Editing::color));
        });
        row->addWidget(mix);
        tiles_.append(mix);
        const std::optional<RGB> custom = customColor();
        int shown = 0;
        for (const RGB& rgb : lookPickerStore().savedColors()) {
            if (custom && rgb == *custom)
                continue;
            // The seventh eligible colour ends the loop, after six tiles. The custom colour is
            // skipped before the count, so it takes no place.
            if (shown++ == 6)
                break;
            const Look held = look_.get();
            const auto* current = held.as<Look::ColorLook>();
            auto* tile = new LookTile(Look::color(rgb), rgb.hex(), current && current->c == rgb, tint_, 30, saved);
            tile->setFixedWidth(44);
            tile->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(tile, &QWidget::customContextMenuRequested, this, [this, tile, rgb](const QPoint& at) {
                auto* menu = new QMenu(tile);
                menu->addAction(L("Remove"), this, [rgb] {
                    // Edits a copy of the list and hands it back to the store; the row follows
                    // through savedColorsChanged.
                    QList<RGB> colors = lookPickerStore().savedColors();
                    colors.removeAll(rgb);
                    lookPickerStore().setSavedColors(colors);
                });
                popUpMenu(menu, tile->mapToGlobal(at));
            });
            connect(tile, &QAbstractButton::clicked, this, [this, rgb] { choose(Look::color(rgb), true); });
            row->addWidget(tile);
            tiles_.append(tile);
        }
        row->addStretch(1);
    };
    fillSaved();
    // The row changes with the custom colour, which it leaves out.
    auto custom = std::make_shared<std::optional<RGB>>(customColor());
    // The last custom colour is held in shared storage so that it lasts from one call to the next.
    // Going from one preset to another leaves it at none both times, and the row is not filled
    // again.
    updaters_.append([this, fillSaved, custom] {
        if (customColor() == *custom)
            return;
        *custom = customColor();
        fillSaved();
    });
    layout->addWidget(saved);

    if (editing_ == Editing::color) {
        // The mixer reads and writes the held look directly. Graphite stands in if the look is not
        // a plain colour at the moment it is asked.
        mixer_ = new ColorMixer({[this] {
                                     const Look held = look_.get();
                                     const auto* color = held.as<Look::ColorLook>();
                                     return color ? color->c : Look::graphite();
                                 },
                                 [this](const RGB& rgb) { choose(Look::color(rgb), false); }},
                                content_);
        layout->addWidget(mixer_);
    }
}

void LookPicker::buildGradients(QVBoxLayout* layout)
{
    layout->setSpacing(14);
    QGridLayout* presets = grid(layout, 6);
    int index = 0;
    for (const Look::GradientPreset& preset : Look::gradients()) {
        const Look look = Look::gradient(preset.a, preset.b, 45);
        // Compares the whole look and not just the two colours, so a preset's tile loses its
        // selection once the dial leaves 45 degrees.
        const auto selected = [this, look] { return look_.get() == look; };
        auto* tile = new LookTile(look, L(preset.name), selected(), tint_, 30, content_);
        connect(tile, &QAbstractButton::clicked, this, [this, look] { choose(look, true); });
        updaters_.append([tile, selected] { tile->setSelected(selected()); });
        presets->addWidget(tile, index / columns, index % columns);
        tiles_.append(tile);
        ++index;
    }

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* swatch = new GradientSwatch([this] { return look_.get(); }, content_);
    row->addWidget(swatch, 1);
    const auto [a, b, angle] = gradientParts();
    auto* start = new Well(a, editing_ == Editing::start, tint_, content_);
    auto* end = new Well(b, editing_ == Editing::end, tint_, content_);
    // Pressing a well opens the mixer on its end, moves it there from the other end, or closes it
    // if it was already there.
    connect(start, &QAbstractButton::clicked, this, [this] {
        setEditing(editing_ == Editing::start ? std::nullopt : std::optional(Editing::start));
    });
    connect(end, &QAbstractButton::clicked, this, [this] {
        setEditing(editing_ == Editing::end ? std::nullopt : std::optional(Editing::end));
    });
    row->addWidget(start);
    row->addWidget(end);
    auto* dial = new AngleDial({[this] { return std::get<2>(gradientParts()); },
                                [this](const int& angle) {
                                    // The colours are read when the dial turns, not when it was
                                    // built, so what the mixer has changed since then is kept.
                                    const auto [a, b, old] = gradientParts();
                                    Q_UNUSED(old);
                                    choose(Look::gradient(a, b, angle), false);
                                }},
                               tint_, content_);
    row->addWidget(dial);
    updaters_.append([this, swatch, start, end, dial] {
        const auto [a, b, angle] = gradientParts();
        Q_UNUSED(angle);
        start->setRGB(a);
        end->setRGB(b);
        swatch->update();
        dial->refresh();
    });
    layout->addLayout(row);

    if (editing_ == Editing::start || editing_ == Editing::end) {
        // Fixed for the life of this mixer: moving to the other end goes through setEditing(),
        // which rebuilds and makes a new one.
        const bool first = editing_ == Editing::start;
        mixer_ = new ColorMixer({[this, first] {
                                     const auto [a, b, angle] = gradientParts();
                                     Q_UNUSED(angle);
                                     return first ? a : b;
                                 },
                                 [this, first](const RGB& rgb) {
                                     // Replaces one end and keeps the other end and the angle as
                                     // they are now.
                                     const auto [a, b, angle] = gradientParts();
                                     choose(Look::gradient(first ? rgb : a, first ? b : rgb, angle), false);
                                 }},
                                content_);
        layout->addWidget(mixer_);
    }
}

void LookPicker::buildMeshes(QVBoxLayout* layout)
{
    QGridLayout* presets = grid(layout, 6);
    int index = 0;
    for (const Look::Mesh& mesh : Look::meshes()) {
        const Look look = Look::mesh(mesh.id);
        const auto selected = [this, look] { return look_.get() == look; };
        auto* tile = new LookTile(look, L(mesh.name), selected(), tint_, 30, content_);
        // There is no mixer to close here, since every change of kind clears editing_.
        connect(tile, &QAbstractButton::clicked, this, [this, look] { choose(look, false); });
        updaters_.append([tile, selected] { tile->setSelected(selected()); });
        presets->addWidget(tile, index / columns, index % columns);
        tiles_.append(tile);
        ++index;
    }
}

void LookPicker::buildPictures(QVBoxLayout* layout)
{
    layout->setSpacing(14);
    auto* tilesRow = new QWidget(content_);
    tilesRow->setFixedHeight(92);
    auto* row = new QHBoxLayout(tilesRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // These values are for the first drawing of the tiles. The click handlers read blur and dim
    // again, because the sliders may have moved since.
    const auto [blur, dim] = blurAndDim();
    auto* wallpaper = new PictureTile(Look::wallpaper(blur, dim), L("Your wallpaper"),
                                      QStringLiteral("desktopcomputer"),
                                      look_.get().kind() == Look::Case::wallpaper, tint_, tilesRow);
    connect(wallpaper, &QAbstractButton::clicked, this, [this] {
        const auto [blur, dim] = blurAndDim();
        choose(Look::wallpaper(blur, dim), false);
    });
    row->addWidget(wallpaper);
    tiles_.append(wallpaper);
    // Without a remembered picture there are two tiles, the wallpaper and the chooser. When the
    // path changes, the listener set up in the constructor rebuilds this tab.
    if (const std::optional<QString> path = lookPickerStore().lastImagePath()) {
        const auto selected = [this, path = *path] {
            const Look held = look_.get();
            const auto* image = held.as<Look::ImageLook>();
            return image && image->path == path;
        };
        auto* picture = new PictureTile(Look::image(*path, blur, dim), QFileInfo(*path).completeBaseName(),
                                        QString(), selected(), tint_, tilesRow);
        connect(picture, &QAbstractButton::clicked, this, [this, path = *path] {
            const auto [blur, dim] = blurAndDim();
            choose(Look::image(path, blur, dim), false);
        });
        picture->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(picture, &QWidget::customContextMenuRequested, this, [this, picture](const QPoint& at) {
            auto* menu = new QMenu(picture);
            menu->addAction(L("Choose Another…"), this, &LookPicker::choosePicture);
            menu->addAction(L("Remove"), this, &LookPicker::removePicture);
            popUpMenu(menu, picture->mapToGlobal(at));
        });
        row->addWidget(picture);
        tiles_.append(picture);
        // Blur and dim belong to the look a tile draws, so moving a slider gives the tile a new
        // look even while it is not the selected one.
        updaters_.append([this, picture, selected, path = *path] {
            const auto [blur, dim] = blurAndDim();
            picture->setLook(Look::image(path, blur, dim));
            picture->setSelected(selected());
        });
    }
    auto* chooser = new ChooseTile(tilesRow);
    connect(chooser, &QAbstractButton::clicked, this, &LookPicker::choosePicture);
    row->addWidget(chooser);
    tiles_.append(chooser);
    updaters_.append([this, wallpaper] {
        const auto [blur, dim] = blurAndDim();
        wallpaper->setLook(Look::wallpaper(blur, dim));
        wallpaper->setSelected(look_.get().kind() == Look::Case::wallpaper);
    });
    layout->addWidget(tilesRow);

    // Blur and dim write whole numbers into the wallpaper or picture look; other looks stay.
    const auto slider = [this](const char* label, bool isBlur) {
        // One builder for both rows: `isBlur` picks the value to replace, and the other is carried
        // over from the held look. With blur 40 and dim 20, moving the dim slider to 35.7 gives 40
        // and 35, as the fraction is cut off.
        return new SliderRow(label,
                             {[this, isBlur] {
                                  const auto [blur, dim] = blurAndDim();
                                  return double(isBlur ? blur : dim);
                              },
                              [this, isBlur](const double& value) {
                                  const int whole = int(value);
                                  const Look look = look_.get();
                                  if (const auto* w = look.as<Look::WallpaperLook>())
                                      choose(Look::wallpaper(isBlur ? whole : w->blur, isBlur ? w->dim : whole), false);
                                  else if (const auto* p = look.as<Look::ImageLook>())
                                      choose(Look::image(p->path, isBlur ? whole : p->blur, isBlur ? p->dim : whole),
                                             false);
                                  else
                                      choose(look, false);
                              }},
                             tint_, content_);
    };
    SliderRow* blurRow = slider("Blur", true);
    SliderRow* dimRow = slider("Dim", false);
    layout->addWidget(blurRow);
    layout->addWidget(dimRow);
    // Keeps the sliders in step with a look that was set elsewhere.
    updaters_.append([blurRow, dimRow] {
        blurRow->refresh();
        dimRow->refresh();
    });
}

// If the held look uses the removed picture, the wallpaper takes its place with the same blur and
// dim. With any other look held, just the stored path is cleared.
void LookPicker::removePicture()
{
    // Read before the next line clears it, since the comparison below needs the old path.
    const std::optional<QString> removed = lookPickerStore().lastImagePath();
    lookPickerStore().setLastImagePath(std::nullopt);
    const Look held = look_.get();
    if (const auto* image = held.as<Look::ImageLook>(); image && removed && image->path == *removed)
        choose(Look::wallpaper(image->blur, image->dim), false);
}

void LookPicker::choosePicture()
{
    platform::OpenPanel::Options options;
    options.imagesOnly = true;
    options.message = L("Choose a picture for the backdrop");
    // Taken before the app is activated and the panel opens, so that the drop-down stays open
    // behind it. The callback releases it first, whether a file was chosen or not.
    std::function<void()> release = ColorMixer::holdDropDown();
    platform::Application::activate(true);
    QPointer<LookPicker> self(this);
    platform::OpenPanel::begin(options, [self, release](bool ok, std::optional<QUrl> url) {
        // Runs on the next turn of the event loop with the application as context, so the hold is
        // released even if the picker is gone. In that case nothing is stored or chosen.
        QTimer::singleShot(0, QCoreApplication::instance(), [self, release, ok, url] {
            release();
            if (!ok || !url || !self)
                return;
            const QString path = url->toLocalFile();
            // Stored before the look is chosen, so the picture tab can already have a tile for the
            // new path when choose() updates the selection.
            lookPickerStore().setLastImagePath(path);
            const auto [blur, dim] = self->blurAndDim();
            self->choose(Look::image(path, blur, dim), false);
        });
    });
}

} // namespace tumblers
