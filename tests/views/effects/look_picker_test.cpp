/*
 * Drives the look picker, its tiles and its colour mixer, and checks both what they show and what
 * they write. A picker reads and writes the store through a binding, and the store's change signal
 * calls its refresh, so a test can start from either end: act on a widget and read the store, or
 * set the store and read the widgets. Tests of single tiles and of the mixer bind to held values
 * instead. File panels and the colour sampler are simulated: a test opens one, answers it, then
 * calls drain() before it looks at the result.
 */
#include "../pages/page_test_support.h"

#include "model/store/tumbler_store.h"
#include "platform/sim/apps/open_panel_control.h"
#include "platform/sim/control.h"
#include "support/shared.h"
#include "views/effects/color_mixer.h"
#include "views/effects/look_picker.h"
#include "views/effects/look_preview.h"
#include "views/effects/look_tiles.h"
#include "views/kit/switch_toggle.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/status_item_controller.h"
#include "views/overlays/look_view.h"
#include "views/pages/tumbler_page.h"

#include <QLineEdit>
#include <QSlider>
#include <QTest>

namespace tumblers {
namespace {

using namespace tumblers::testing;
using LookPickerKind = Look::Kind;
using Editing = LookPicker::Editing;

// The parse result is dereferenced at once, so the text must be a valid colour; the callers pass
// "#RRGGBB" literals.
RGB hex(const char* text)
{
    return *RGB::fromHex(text);
}

class LookPickerTest : public PageTest {
protected:
    // Looked up on each call, so no reference is held across Shared::resetAll().
    TumblerStore& store() { return TumblerStore::shared(); }

    // A picker of the backdrop's look, as its page builds it.
    std::unique_ptr<LookPicker> backdropPicker(std::optional<Binding<bool>> sameAs = std::nullopt)
    {
        auto picker = std::make_unique<LookPicker>(
            Binding<Look>{[] { return TumblerStore::shared().backdropLook(); },
                          [](const Look& look) { TumblerStore::shared().setBackdropLook(look); }},
            QColor(Qt::blue), std::move(sameAs));
        // The binding is just a getter and a setter and carries no signal; this connection is what
        // lets a look set straight on the store reach the picker. With the picker as the context
        // object, Qt drops the connection when the picker is destroyed.
        QObject::connect(&store(), &TumblerStore::backdropLookChanged, picker.get(), &LookPicker::refresh);
        picker->resize(360, 400);
        // Shown so that a later hide() is a real change: Qt sends no hide event to a widget that
        // was never visible.
        picker->show();
        return picker;
    }

    // Picks the tiles of one type, in the order the picker lists them, so tests can index the
    // result. The list is empty when there are none, and the picker still owns the tiles.
    template <class T>
    static QList<T*> tilesOf(const LookPicker& picker)
    {
        QList<T*> found;
        for (QWidget* tile : picker.tiles())
            if (auto* typed = qobject_cast<T*>(tile))
                found.append(typed);
        return found;
    }
};

TEST_F(LookPickerTest, FirstLookOfEachTab)
{
    const Look::GradientPreset& preset = Look::gradients().first();
    EXPECT_EQ(LookPicker::first(LookPickerKind::color), Look::color(Look::graphite()));
    EXPECT_EQ(LookPicker::first(LookPickerKind::gradient), Look::gradient(preset.a, preset.b, 45));
    EXPECT_EQ(preset.name, "Midnight");
    EXPECT_EQ(LookPicker::first(LookPickerKind::mesh), Look::mesh("graphite"));
    // The two numbers are the blur and the dim, in that order, as in the slider tests below.
    EXPECT_EQ(LookPicker::first(LookPickerKind::picture), Look::wallpaper(40, 20));
}

TEST_F(LookPickerTest, TabsWriteTheLookLastSeenOfTheirKindAtOnce)
{
    store().setBackdropLook(Look::color(hex("#336699")));
    auto picker = backdropPicker();
    ASSERT_EQ(picker->kind(), LookPickerKind::color);
    ASSERT_EQ(picker->tabs()->tabs().size(), 4);

    picker->setKind(LookPickerKind::gradient);
    // No gradient has been seen yet, so the tab falls back to the first look of its kind.
    EXPECT_EQ(store().backdropLook(), LookPicker::first(LookPickerKind::gradient));
    EXPECT_EQ(store().backdrop().look, LookPicker::first(LookPickerKind::gradient)) << "the covers change at once";
    picker->setKind(LookPickerKind::color);
    // The colour tab comes back to #336699, the look it was left with, and not to graphite, its
    // first look.
    EXPECT_EQ(store().backdropLook(), Look::color(hex("#336699")));
    picker->setKind(LookPickerKind::picture);
    EXPECT_EQ(store().backdropLook(), Look::wallpaper(40, 20));

    // A look changed elsewhere moves the tab and closes the mixer.
    picker->setKind(LookPickerKind::color);
    // The mixer is opened first so that its closing can be seen when the look changes from
    // outside.
    picker->setEditing(Editing::color);
    store().setBackdropLook(Look::mesh("ocean"));
    EXPECT_EQ(picker->kind(), LookPickerKind::mesh);
    EXPECT_EQ(picker->editing(), std::nullopt);
    // If moving the tab also wrote a look, the first mesh, graphite, could replace ocean here.
    EXPECT_EQ(store().backdropLook(), Look::mesh("ocean")) << "following the look writes nothing";
}

TEST_F(LookPickerTest, SavedRowShowsSixAndNeverTheCustomColour)
{
    // Seven colours, one more than the row holds, so that one can be left out and the row still be
    // full.
    QList<RGB> saved;
    for (const char* text : {"#010101", "#020202", "#030303", "#040404", "#050505", "#060606", "#070707"})
        saved.append(hex(text));
    store().setSavedColors(saved);
    store().setBackdropLook(Look::color(hex("#030303")));
    auto picker = backdropPicker();
    QList<LookTile*> row;
    // Saved colours are told from the presets by their tooltip, which is the hex text and not a
    // name.
    for (LookTile* tile : tilesOf<LookTile>(*picker))
        if (tile->toolTip().startsWith('#'))
            row.append(tile);
    ASSERT_EQ(row.size(), 6);
    for (LookTile* tile : row)
        EXPECT_NE(tile->look(), Look::color(hex("#030303")));
    // The current colour is left out before the row is cut to six: 01, 02, 04, 05, 06, 07. Cutting
    // first would leave five tiles ending in #060606.
    EXPECT_EQ(row.last()->look(), Look::color(hex("#070707")));
    ASSERT_EQ(tilesOf<MixTile>(*picker).size(), 1);
    EXPECT_EQ(tilesOf<MixTile>(*picker).first()->current(), hex("#030303"));

    // A preset as the look: the mix tile shows the wheel and six saved colours show.
    store().setBackdropLook(Look::color(Look::colors().first().rgb));
    EXPECT_EQ(tilesOf<MixTile>(*picker).first()->current(), std::nullopt);
}

TEST_F(LookPickerTest, AMixedColourIsRememberedWhenTheMixerClosesOrThePageGoes)
{
    store().setBackdropLook(Look::color(Look::colors().first().rgb));
    auto picker = backdropPicker();
    picker->setEditing(Editing::color);
    ASSERT_TRUE(picker->mixer());
    picker->setEditing(std::nullopt);
    EXPECT_TRUE(store().savedColors().isEmpty()) << "a preset is never saved";

    picker->setEditing(Editing::color);
    // Three digits are doubled, so "abc" becomes #AABBCC. Submitting writes the look straight
    // away, while the saved list waits for the mixer to close.
    picker->mixer()->hexField()->setText("abc");
    picker->mixer()->submit();
    EXPECT_EQ(store().backdropLook(), Look::color(hex("#AABBCC")));
    EXPECT_TRUE(store().savedColors().isEmpty()) << "not while the mixer is open";
    picker->setEditing(std::nullopt);
    EXPECT_EQ(store().savedColors(), QList<RGB>{hex("#AABBCC")});

    // This colour comes from the store with the mixer closed, so hiding the picker is the only
    // thing left that can save it.
    store().setBackdropLook(Look::color(hex("#123456")));
    picker->hide();
    drain();
    // The newest colour goes to the front of the list.
    EXPECT_EQ(store().savedColors(), (QList<RGB>{hex("#123456"), hex("#AABBCC")}));
    EXPECT_EQ(Prefs::get("savedColors", platform::appDomain()).toStringList(), (QStringList{"#123456", "#AABBCC"}));
}

TEST_F(LookPickerTest, AnAngleOffTheStepOfThePresetsSelectsNone)
{
    const Look::GradientPreset& preset = Look::gradients().first();
    store().setBackdropLook(Look::gradient(preset.a, preset.b, 45));
    auto picker = backdropPicker();
    // Fetches the tiles again on each call, so the count holds even if a change of look replaces
    // them.
    const auto selected = [&] {
        int count = 0;
        for (LookTile* tile : tilesOf<LookTile>(*picker))
            count += tile->isSelected();
        return count;
    };
    EXPECT_EQ(selected(), 1);
    // The same two colours at another angle: a tile is selected only when the whole look matches,
    // angle included.
    store().setBackdropLook(Look::gradient(preset.a, preset.b, 30));
    EXPECT_EQ(selected(), 0);
}

TEST_F(LookPickerTest, PicturesAndTheirSliders)
{
    store().setBackdropLook(Look::wallpaper(10, 20));
    auto picker = backdropPicker();
    EXPECT_EQ(tilesOf<PictureTile>(*picker).size(), 1) << "no picture chosen yet";
    EXPECT_EQ(tilesOf<ChooseTile>(*picker).size(), 1);

    // Cancel changes nothing and the drop-down's hold comes back.
    StatusItemController::shared().warmUp();
    AnchoredPanel* panel = StatusItemController::shared().panel();
    ASSERT_TRUE(panel);
    picker->choosePicture();
    // The panel is held while the file dialog is open; the count must return to 0 after the
    // answer, or the hold would outlast the dialog.
    EXPECT_EQ(panel->holds(), 1);
    ASSERT_TRUE(platform::sim::openPanelShown());
    EXPECT_EQ(platform::sim::openPanelShown()->message, "Choose a picture for the backdrop");
    EXPECT_TRUE(platform::sim::openPanelShown()->imagesOnly);
    platform::sim::answerOpenPanel(false);
    drain();
    EXPECT_EQ(panel->holds(), 0);
    EXPECT_EQ(store().backdropLook(), Look::wallpaper(10, 20));
    EXPECT_EQ(store().lastImagePath(), std::nullopt);
    picker->choosePicture();
    // OK with no file has to act like Cancel, leaving the wallpaper at 10 and 20.
    platform::sim::answerOpenPanel(true); // OK without a file
    drain();
    EXPECT_EQ(store().backdropLook(), Look::wallpaper(10, 20));

    // A chosen picture keeps the blur and dim.
    const QString path = home() + "/Beach.png";
    picker->choosePicture();
    platform::sim::answerOpenPanel(true, QUrl::fromLocalFile(path));
    drain();
    EXPECT_EQ(store().lastImagePath(), path);
    EXPECT_EQ(store().backdropLook(), Look::image(path, 10, 20));
    ASSERT_EQ(tilesOf<PictureTile>(*picker).size(), 2);
    // The title is the file name without its folder or extension.
    EXPECT_EQ(tilesOf<PictureTile>(*picker)[1]->title(), "Beach");

    // Sliders write whole numbers.
    QList<SliderRow*> sliders = picker->findChildren<SliderRow*>();
    // The blur slider comes first and the dim slider second; the indexes below rely on this order.
    ASSERT_EQ(sliders.size(), 2);
    sliders[0]->slider()->setValue(35);
    EXPECT_EQ(store().backdropLook(), Look::image(path, 35, 20));
    EXPECT_EQ(sliders[0]->valueText(), "35%");

    // Removing the current picture gives the wallpaper with its blur and dim.
    picker->removePicture();
    EXPECT_EQ(store().lastImagePath(), std::nullopt);
    // The blur is the slider's 35 and not the 10 the test began with, so the values are taken from
    // the look being removed.
    EXPECT_EQ(store().backdropLook(), Look::wallpaper(35, 20));
}

TEST_F(LookPickerTest, ThePictureTilesShowTheCurrentBlurAndDim)
{
    const QString path = home() + "/Beach.png";
    // A remembered path is enough for the second tile to appear, though the look in use is the
    // wallpaper.
    store().setLastImagePath(path);
    store().setBackdropLook(Look::wallpaper(10, 20));
    auto picker = backdropPicker();
    const QList<PictureTile*> tiles = tilesOf<PictureTile>(*picker);
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0]->look(), Look::wallpaper(10, 20));
    EXPECT_EQ(tiles[1]->look(), Look::image(path, 10, 20));

    const QList<SliderRow*> sliders = picker->findChildren<SliderRow*>();
    ASSERT_EQ(sliders.size(), 2);
    sliders[0]->slider()->setValue(35);
    EXPECT_EQ(tiles[0]->look(), Look::wallpaper(35, 20));
    // Both tiles follow the slider, including the one that isn't the current look.
    EXPECT_EQ(tiles[1]->look(), Look::image(path, 35, 20));

    // A look set elsewhere.
    store().setBackdropLook(Look::image(path, 0, 60));
    // The tiles are updated in place, so the pointers taken earlier stay valid for the checks that
    // follow.
    ASSERT_EQ(tilesOf<PictureTile>(*picker), tiles);
    EXPECT_EQ(tiles[0]->look(), Look::wallpaper(0, 60));
    EXPECT_EQ(tiles[1]->look(), Look::image(path, 0, 60));
    EXPECT_TRUE(tiles[1]->isSelected());
}

TEST_F(LookPickerTest, SameAsBackdropLeavesOnlyItsRowAndSurvivesARelaunch)
{
    store().setDesktopLook(Look::mesh("ember"));
    // Leaves a value under another desktop key, so the check after the relaunch also proves that
    // no look is made from it.
    Prefs::set("desktopColor", "plum", platform::appDomain());
    // With no look of its own the desktop cover reads the backdrop's, so the getter has a look to
    // return in both states.
    auto picker = std::make_unique<LookPicker>(
        Binding<Look>{[] { return TumblerStore::shared().desktopLook().value_or(TumblerStore::shared().backdropLook()); },
                      [](const Look& look) { TumblerStore::shared().setDesktopLook(look); }},
        QColor(Qt::blue),
        Binding<bool>{[] { return !TumblerStore::shared().desktopLook().has_value(); },
                      [](const bool& same) {
                          TumblerStore& s = TumblerStore::shared();
                          // Turning the switch on clears the desktop look; turning it off starts
                          // the cover from a copy of the backdrop's look.
                          s.setDesktopLook(same ? std::nullopt : std::optional(s.backdropLook()));
                      }});
    picker->show();
    EXPECT_TRUE(picker->tabs()->isVisible());
    SwitchToggle* same = picker->findChild<SwitchToggle*>();
    ASSERT_TRUE(same);
    // This picker isn't connected to the store's signals, so it has to hide its tabs and tiles on
    // its own after the click.
    QTest::mouseClick(same, Qt::LeftButton);
    EXPECT_EQ(store().desktopLook(), std::nullopt);
    EXPECT_FALSE(picker->tabs()->isVisible());
    EXPECT_TRUE(picker->tiles().isEmpty());

    // The next launch reads no look of the desktop cover's own.
    picker.reset();
    platform::sim::flushPreferences();
    Shared::resetAll();
    EXPECT_EQ(TumblerStore::shared().desktopLook(), std::nullopt);
}

// Tiles

TEST_F(LookPickerTest, AngleDialSnapsPressesToFifteenDegrees)
{
    // The dial's centre is (18, 18). Zero points right and angles grow clockwise on screen, since
    // y runs downwards: (18, 30) is straight below, so 90. The centre has no direction and gives
    // 0.
    const struct {
        QPointF at;
        int angle;
    } presses[] = {{{30, 18}, 0}, {{18, 30}, 90}, {{6, 18}, 180}, {{18, 6}, 270}, {{18, 18}, 0}};
    for (const auto& p : presses)
        EXPECT_EQ(AngleDial::angleAt(p.at), p.angle) << p.at.x() << "," << p.at.y();
    // Halves round up: 7.5 is half a step and gives 15. 352.5 is 23.5 steps, which rounds to 24,
    // or 360, and wraps to 0. Negative angles wrap too, so the result stays below 360.
    EXPECT_EQ(AngleDial::snapped(7.5), 15);
    EXPECT_EQ(AngleDial::snapped(352.5), 0);
    EXPECT_EQ(AngleDial::snapped(-90), 270);

    auto angle = Binding<int>::held(45);
    AngleDial dial(angle, Qt::blue);
    // The press alone writes the angle; no release is sent.
    QTest::mousePress(&dial, Qt::LeftButton, {}, QPoint(18, 30));
    EXPECT_EQ(angle.get(), 90);
}

TEST_F(LookPickerTest, SliderRowShowsTheTruncatedValue)
{
    auto value = Binding<double>::held(37.9);
    SliderRow row("Blur", value, Qt::blue);
    // 37.9 is cut to 37, where rounding would show 38%.
    EXPECT_EQ(row.valueText(), "37%");
    row.slider()->setValue(50);
    EXPECT_EQ(value.get(), 50);
}

TEST_F(LookPickerTest, OnlyAnUnselectedSmallTileGrows)
{
    LookTile plain(Look::mesh("ocean"), "Ocean", false, Qt::blue, 30);
    LookTile chosen(Look::mesh("ocean"), "Ocean", true, Qt::blue, 30);
    MixTile mix(std::nullopt, false, Qt::blue);
    Well well(RGB{1, 0, 0}, false, Qt::blue);
    for (QWidget* tile : QList<QWidget*>{&plain, &chosen, &mix, &well}) {
        tile->resize(44, 36);
        tile->show();
        // The enter event is sent by hand, so the result doesn't depend on where the real pointer
        // is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(tile, &enter);
    }
    EXPECT_DOUBLE_EQ(plain.scale(), 1.06);
    EXPECT_DOUBLE_EQ(chosen.scale(), 1.0);
    EXPECT_DOUBLE_EQ(mix.scale(), 1.06);
    // A well keeps its size under the pointer even when it isn't selected.
    EXPECT_DOUBLE_EQ(well.scale(), 1.0);
    EXPECT_EQ(plain.toolTip(), "Ocean");
    EXPECT_EQ(mix.toolTip(), "Mix a color");
    EXPECT_EQ(mix.symbol(), "plus");
    mix.setSelected(true);
    EXPECT_EQ(mix.symbol(), "slider.horizontal.3");
}

TEST_F(LookPickerTest, ASwatchShowsItsImageOnlyOnceRendered)
{
    LookPreview swatch(Look::mesh("ocean"));
    swatch.resize(60, 40);
    EXPECT_TRUE(swatch.image().isNull());
    swatch.show();
    EXPECT_TRUE(swatch.image().isNull()) << "never rendered inside the showing";
    drain();
    EXPECT_FALSE(swatch.image().isNull());
    // The image has a size of its own, independent of the swatch's 60 by 40.
    EXPECT_EQ(swatch.image().size(), QSize(224, 140));

    // Mesh to mesh keeps the old image meanwhile; mesh to colour clears it at once.
    const QImage ocean = swatch.image();
    swatch.setLook(Look::mesh("ember"));
    EXPECT_EQ(swatch.image(), ocean);
    drain();
    EXPECT_NE(swatch.image(), ocean);
    swatch.setLook(Look::color(RGB{1, 0, 0}));
    // Checked without drain(): the old mesh must be gone as soon as the colour is set.
    EXPECT_TRUE(swatch.image().isNull());
}

// Mixer

class ColorMixerTest : public PageTest {
protected:
    Binding<RGB> rgb = Binding<RGB>::held(RGB{1, 0, 0});
    int writes = 0;
    // Counts only what the mixer writes. A test that sets rgb directly adds nothing to the count
    // and has to call refresh() itself, as no signal tells the mixer.
    Binding<RGB> counted{[this] { return rgb.get(); },
                         [this](const RGB& next) {
                             ++writes;
                             rgb.set(next);
                         }};
};

TEST_F(ColorMixerTest, HexSubmissions)
{
    ColorMixer mixer(counted);
    const struct {
        const char* typed;
        // The cases share one mixer and run in order. The last three have five digits, seven
        // digits and a letter that isn't hex; each is refused, so the colour and the field stay at
        // #ABCDEF from the second case.
        const char* colour; // after Return
    } cases[] = {{"abc", "#AABBCC"},  {" #aBcDeF ", "#ABCDEF"}, {"12345", "#ABCDEF"},
                 {"#1234567", "#ABCDEF"}, {"12345g", "#ABCDEF"}};
    for (const auto& c : cases) {
        mixer.hexField()->setText(c.typed);
        QTest::keyClick(mixer.hexField(), Qt::Key_Return);
        EXPECT_EQ(rgb.get().hex(), c.colour) << c.typed;
        EXPECT_EQ(mixer.hexField()->text(), c.colour) << c.typed;
    }
}

TEST_F(ColorMixerTest, GreysKeepTheHueAndDragsClamp)
{
    ColorMixer mixer(counted);
    EXPECT_DOUBLE_EQ(mixer.hue(), 0);
    rgb.set(RGB{0, 0, 1});
    mixer.refresh();
    const double blue = mixer.hue();
    // Hue runs from 0 to 1, so blue's 240 degrees is 240 / 360, or two thirds.
    EXPECT_NEAR(blue, 2.0 / 3, 1e-3);
    rgb.set(RGB{0.5, 0.5, 0.5});
    mixer.refresh();
    // A grey has no hue of its own, so the mixer keeps the last one; otherwise passing through
    // grey would throw the hue back to red.
    EXPECT_DOUBLE_EQ(mixer.hue(), blue);
    EXPECT_DOUBLE_EQ(mixer.saturation(), 0);
    EXPECT_NEAR(mixer.brightness(), 0.5, 1e-3);

    const QSizeF pad(200, 104);
    // Saturation grows to the right and brightness grows upwards. (-20, -20) clamps to the top
    // left corner, giving 0 and 1; (260, 300) clamps to the bottom right, giving 1 and 0.
    EXPECT_EQ(SaturationField::valuesAt({-20, -20}, pad), std::make_pair(0.0, 1.0));
    EXPECT_EQ(SaturationField::valuesAt({260, 300}, pad), std::make_pair(1.0, 0.0));
    EXPECT_EQ(HueLine::hueAt(-5, QSizeF(200, 14)), 0);
    EXPECT_EQ(HueLine::hueAt(500, QSizeF(200, 14)), 1);
}

TEST_F(ColorMixerTest, ADragEndingOnTheBoundColourWritesNothing)
{
    ColorMixer mixer(counted);
    // Starts the count after construction, so that only the setters below are measured.
    writes = 0;
    mixer.setSaturation(1); // red is already fully saturated and bright
    mixer.setBrightness(1);
    EXPECT_EQ(writes, 0);
    mixer.setBrightness(0.5);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(mixer.hexField()->text(), rgb.get().hex());
}

TEST_F(ColorMixerTest, TheSamplerHoldsThePanelUntilItEnds)
{
    StatusItemController::shared().warmUp();
    AnchoredPanel* panel = StatusItemController::shared().panel();
    ASSERT_TRUE(panel);
    ColorMixer mixer(counted);
    mixer.sample();
    EXPECT_EQ(panel->holds(), 1);
    platform::sim::answerColorSampler(std::nullopt);
    drain();
    EXPECT_EQ(panel->holds(), 0);
    // A cancelled sampler gives no colour, so the bound red stays while the hold is still
    // released.
    EXPECT_EQ(rgb.get(), (RGB{1, 0, 0}));
    mixer.sample();
    platform::sim::answerColorSampler(QColor(0, 128, 255));
    drain();
    EXPECT_EQ(rgb.get().hex(), "#0080FF");
    EXPECT_EQ(mixer.hexField()->text(), "#0080FF");
    EXPECT_EQ(panel->holds(), 0);
}

TEST_F(LookPickerTest, ThePageHoldingThePickerGoesAndTheColourIsRememberedAfter)
{
    store().setBackdropLook(Look::color(hex("#345678")));
    auto page = std::make_unique<TumblerPage>(TumblerID::backdrop, std::function<void()>{}, false);
    page->resize(360, 700);
    page->show();
    ASSERT_NE(page->findChild<LookPicker*>(), nullptr);
    // The page is destroyed without being hidden first. The colour is looked for only after
    // drain(), so saving it must not need the picker to be alive.
    page.reset();
    drain();
    EXPECT_EQ(store().savedColors(), QList<RGB>{hex("#345678")});
}

} // namespace
} // namespace tumblers
