/*
 * Builds the option rows that a tumbler's page shows and ties their controls to the shared
 * settings. TumblerOptions::rows picks one builder by the tumbler's id, and the builder makes
 * controls from pairs of read and write functions over TumblerStore or Clocks. A user's choice
 * goes through the write function into that shared object; the object's change signal then makes
 * the control read the setting again. Lists whose choices can change are discarded and rebuilt
 * inside a lasting holder widget, while rows that depend on a setting are kept and hidden.
 */
#include "views/pages/tumbler_options.h"

#include "model/catalog/off_timer.h"
#include "model/clocks/clocks.h"
#include "model/modes/mode.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "support/localization.h"
#include "support/tasks.h"
#include "system/apps/menu_bar_icons.h"
#include "system/radios/air_pods.h"
#include "views/editors/hotkey_recorder.h"
#include "views/kit/buttons.h"
#include "views/kit/discard.h"
#include "views/kit/switch_toggle.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"
#include "views/pages/clocks/clock_faces.h"
#include "views/pages/kit/capsule_level.h"
#include "views/pages/kit/keyboard_scene.h"
#include "views/pages/kit/menu_pill.h"
#include "views/pages/kit/pill_picks.h"
#include "views/pages/kit/row_card.h"
#include "views/settings/settings_opener.h"

#include <QHBoxLayout>

#include <cmath>

namespace tumblers {

namespace {

TumblerStore& tumblerOptionsStore()
{
    return TumblerStore::shared();
}

// A tumbler with no entry in the states table counts as off, so its locked pick lists stay usable.
bool storedOn(const TumblerID& id)
{
    return tumblerOptionsStore().states().value(id, false);
}

// Runs `follow` now and whenever one of the store's signals fires, for as long as `owner` lives.
template <class... Changes>
void tumblerOptionsFollow(QObject* owner, std::function<void()> read, Changes... changes)
{
    (QObject::connect(&tumblerOptionsStore(), changes, owner, read), ...);
    // The fold above makes the connections before this first read, so a row is filled in at build
    // time and later changes run the same function. The owner is the context object, so Qt drops
    // the connections when it is destroyed. Widgets captured by the function therefore have to
    // live at least as long as the owner.
    read();
}

// Starts the store's asynchronous refresh without awaiting its end. The coroutine lambda captures
// nothing, which matters because captures of a temporary lambda would be gone when the coroutine
// resumes after a suspension. The setters that call this write the setting first, so the refresh
// starts with the new value in place.
void refreshStore()
{
    startTask([]() -> QCoro::Task<> { co_await tumblerOptionsStore().refresh(); });
}

// A pick list that chooses how the tumbler works: usable only while it is off.
template <class Tag>
void lockWhileOn(MenuPick<Tag>* pick, const TumblerID& id)
{
    // The first run is at build time, so a page made while the tumbler is on starts with the list
    // disabled, and statesChanged unlocks it later. The id is captured as a copy because the
    // caller's reference may be gone when the signal comes.
    tumblerOptionsFollow(pick, [pick, id] { pick->setEnabled(!storedOn(id)); }, &TumblerStore::statesChanged);
}

// Makes a pick list over one store setting and refreshes it when `changed` fires, which also
// covers a change made outside this list. `changed` has to be the signal of the very setting the
// binding reads; with another one the list would go on showing the old choice.
template <class Tag>
MenuPick<Tag>* storePick(Binding<Tag> binding, QList<typename MenuPick<Tag>::Option> options,
                         void (TumblerStore::*changed)(), QWidget* parent)
{
    auto* pick = new MenuPick<Tag>(std::move(binding), std::move(options), parent);
    QObject::connect(&tumblerOptionsStore(), changed, pick, [pick] { pick->refresh(); });
    return pick;
}

// A row that shows a status and a button instead of a control.
class StatusRow : public QWidget {
public:
    // Puts the label first, then a stretch, then the status and the button, so a longer status
    // grows towards the label and the button keeps its place at the end. The status is empty until
    // setStatus is called.
    StatusRow(const QString& label, QWidget* button, QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(8);
        row->addWidget(new TextView(label, Theme::font(13.5, QFont::DemiBold, Theme::Design::standard),
                                    TextView::Style::primary, false, this));
        row->addStretch(1);
        status_ = new TextView(QString(), Theme::font(13, QFont::Normal, Theme::Design::standard),
                               TextView::Style::secondary, false, this);
        row->addWidget(status_);
        // The callers make the button without a parent; from here the row owns it and deletes it
        // with itself.
        button->setParent(this);
        row->addWidget(button, 0, Qt::AlignVCenter);
        setMinimumHeight(44);
        setAccessibleName(label);
    }
    void setStatus(const QString& text) { status_->setText(text); }
    QString status() const { return status_->text(); }

private:
    TextView* status_;
};

// --- Screen tumblers ---------------------------------------------------------------------------------

QList<QWidget*> desktopIconsRows(const TumblerID& id, QWidget* parent)
{
    auto* how = storePick<DesktopIconsMethod>(
        {[] { return tumblerOptionsStore().desktopIconsMethod(); },
         [](const DesktopIconsMethod& method) {
             tumblerOptionsStore().setDesktopIconsMethod(method);
             refreshStore();
         }},
        {{DesktopIconsMethod::finder, L("Restart Finder")},
         {DesktopIconsMethod::desktopSetting, L("Desktop & Dock setting")},
         {DesktopIconsMethod::cover, L("Cover them")}},
        &TumblerStore::desktopIconsMethodChanged, parent);
    // With the list locked while the icons are hidden, the method that is in force when the
    // tumbler turns on cannot be swapped here for another one before it turns off.
    lockWhileOn(how, id);
    return {new OptionRow(L("How"), std::nullopt, how, parent)};
}

// The translated text carries the placeholder %lld, which QString::arg does not know, so the
// number is put in by replacement: 3 gives "3 hidden". A count of zero gives the "None chosen yet"
// text.
QString hiddenStatus(int hidden)
{
    return hidden > 0 ? L("%lld hidden").replace(QStringLiteral("%lld"), QString::number(hidden)) : L("None chosen yet");
}

// Returns four rows in a fixed order, whatever the stored method is. The last three are made once
// and the follow at the end decides which of them show, so switching the method does not rebuild
// the card.
QList<QWidget*> menuBarRows(const TumblerID& id, QWidget* parent)
{
    QList<MenuPick<MenuBarMethod>::Option> methods;
    // The icons choice is offered where MenuBarHiding reports that it is available. The other two
    // are added in either case, so the list has two or three entries.
    if (MenuBarHiding::isAvailable())
        methods.append({MenuBarMethod::icons, L("Chosen icons")});
    methods.append({MenuBarMethod::cover, L("Clean bar")});
    methods.append({MenuBarMethod::autoHide, L("Whole bar")});
    auto* how = storePick<MenuBarMethod>({[] { return tumblerOptionsStore().menuBarMethod(); },
                                          [](const MenuBarMethod& method) {
                                              tumblerOptionsStore().setMenuBarMethod(method);
                                              refreshStore();
                                          }},
                                         methods, &TumblerStore::menuBarMethodChanged, parent);
    lockWhileOn(how, id);

    auto* choose = new PillButton(L("Choose…"), QString(), false);
    QObject::connect(choose, &QAbstractButton::clicked, choose,
                     [] { SettingsOpener::open(SettingsSection::menuBar, false, std::nullopt); });
    auto* icons = new StatusRow(L("Icons"), choose, parent);
    // The lambdas below hold this reference and not a copy, so they count on the store keeping the
    // same MenuBarIcons object for as long as the rows live.
    MenuBarIcons& bar = tumblerOptionsStore().menuBarIcons();
    const auto followIcons = [icons, &bar] { icons->setStatus(hiddenStatus(bar.hiddenCount())); };
    // The count comes from MenuBarIcons and not from a store signal, so it has its own connection
    // and needs the explicit first call that tumblerOptionsFollow would otherwise make.
    QObject::connect(&bar, &MenuBarIcons::sectionsChanged, icons, followIcons);
    followIcons();

    // This setting lives in MenuBarIcons with its own change signal, so storePick, which connects
    // to the store, does not fit here.
    auto* reveal = new MenuPick<MenuBarIcons::Reveal>(
        {[&bar] { return bar.reveal(); }, [&bar](const MenuBarIcons::Reveal& r) { bar.setReveal(r); }},
        {{MenuBarIcons::Reveal::top, L("When I point at the top of the screen")},
         {MenuBarIcons::Reveal::hoverMark, L("When I point at the mark")},
         {MenuBarIcons::Reveal::clickMark, L("When I click the mark")}});
    QObject::connect(&bar, &MenuBarIcons::revealChanged, reveal, [reveal] { reveal->refresh(); });
    auto* bringBack = new OptionRow(L("Bring back"), std::nullopt, reveal, parent);

    auto* style = storePick<MenuBarCover::Style>(
        {[] { return tumblerOptionsStore().menuBarStyle(); }, [](const MenuBarCover::Style& s) { tumblerOptionsStore().setMenuBarStyle(s); }},
        {{MenuBarCover::Style::clock, L("Clock only")},
         {MenuBarCover::Style::black, L("Black")},
         {MenuBarCover::Style::glass, L("Glass")}},
        &TumblerStore::menuBarStyleChanged, parent);
    auto* styleRow = new OptionRow(L("Style"), std::nullopt, style, parent);

    // The rows after "How" follow the stored method.
    tumblerOptionsFollow(
        icons,
        [icons, bringBack, styleRow] {
            // Traced for the three methods: `icons` shows the Icons and Bring back rows, `cover`
            // shows the Style row, and `autoHide` leaves the three hidden.
            const MenuBarMethod method = tumblerOptionsStore().menuBarMethod();
            icons->setVisible(method == MenuBarMethod::icons);
            bringBack->setVisible(method == MenuBarMethod::icons);
            styleRow->setVisible(method == MenuBarMethod::cover);
        },
        &TumblerStore::menuBarMethodChanged);
    return {new OptionRow(L("How"), std::nullopt, how, parent), icons, bringBack, styleRow};
}

QString shapeDetail(Spotlight::Shape shape)
{
    switch (shape) {
    case Spotlight::Shape::circle:
        return L("A circle around the pointer.");
    case Spotlight::Shape::square:
        return L("A square with round corners, for a button or an icon.");
    case Spotlight::Shape::rectangle:
        return L("A wide rectangle, for a paragraph or a chart.");
    case Spotlight::Shape::band:
        return L("A band across the screen, for reading a line at a time.");
    }
    // Reached for a value outside the four shapes, and gives an empty detail. The switch has no
    // default, so a compiler can warn when a shape is added without its sentence.
    return QString();
}

QList<QWidget*> spotlightRows(const TumblerID& id, QWidget* parent)
{
    const QColor tint = id.tint();
    auto* shapes = new ShapePicks(
        {[] { return tumblerOptionsStore().spotlightShape(); }, [](const Spotlight::Shape& s) { tumblerOptionsStore().setSpotlightShape(s); }},
        tint);
    auto* shape = new OptionRow(L("Shape"), shapeDetail(tumblerOptionsStore().spotlightShape()), shapes, parent);
    tumblerOptionsFollow(
        shape,
        [shape, shapes] {
            // The picks and the sentence under the label show the same setting, so one signal
            // updates them together; refreshing the picks alone would leave the old description
            // standing.
            shapes->refresh();
            shape->detailView()->setText(shapeDetail(tumblerOptionsStore().spotlightShape()));
        },
        &TumblerStore::spotlightShapeChanged);

    // Size and dim have separate connections, so a change of the size leaves the dim picks alone
    // and the other way round.
    auto* sizes = new PillPicks<Spotlight::Size>(
        {{Spotlight::Size::small, L("Small")}, {Spotlight::Size::medium, L("Medium")}, {Spotlight::Size::large, L("Large")}},
        {[] { return tumblerOptionsStore().spotlightSize(); }, [](const Spotlight::Size& s) { tumblerOptionsStore().setSpotlightSize(s); }}, tint);
    QObject::connect(&tumblerOptionsStore(), &TumblerStore::spotlightSizeChanged, sizes, [sizes] { sizes->refresh(); });
    auto* dims = new PillPicks<Spotlight::Dim>(
        {{Spotlight::Dim::light, L("Light")}, {Spotlight::Dim::medium, L("Medium")}, {Spotlight::Dim::dark, L("Dark")}},
        {[] { return tumblerOptionsStore().spotlightDim(); }, [](const Spotlight::Dim& d) { tumblerOptionsStore().setSpotlightDim(d); }}, tint);
    QObject::connect(&tumblerOptionsStore(), &TumblerStore::spotlightDimChanged, dims, [dims] { dims->refresh(); });
    return {shape, new OptionRow(L("Size"), std::nullopt, sizes, parent), new OptionRow(L("Dim"), std::nullopt, dims, parent)};
}

// --- Devices, input and actions ----------------------------------------------------------------------

QString batteryStatus()
{
    // With no chosen device, or with a chosen id that is missing from the known devices, the text
    // is the one at the end. A known device that is not connected gives "Not connected" even if it
    // still has a battery text, and a connected one without a battery text falls back to
    // "Connected".
    const std::optional<QString> chosen = tumblerOptionsStore().airPodsDevice();
    if (chosen) {
        for (const AirPods::Device& device : tumblerOptionsStore().airPodsDevices()) {
            if (device.id != *chosen)
                continue;
            if (!device.isConnected)
                return L("Not connected");
            return device.battery.value_or(L("Connected"));
        }
    }
    return L("No headphones picked");
}

QList<QWidget*> airPodsRows(QWidget* parent)
{
    // The list's options are the known devices: made again when they change.
    auto* holder = new QWidget;
    // The holder stays in the row while the list inside it is replaced, so the row itself need not
    // be made again when devices come or go.
    auto* holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    const auto fillDevices = [holder, holderLayout] {
        // The old list has to leave the layout first, otherwise the new one would be laid out
        // beside it.
        discardItems(holderLayout);
        QList<MenuPick<QString>::Option> options;
        for (const AirPods::Device& device : tumblerOptionsStore().airPodsDevices())
            options.append({device.id, device.name});
        auto* pick = new MenuPick<QString>({[] { return tumblerOptionsStore().airPodsDevice().value_or(QString()); },
                                            [](const QString& id) {
                                                tumblerOptionsStore().setAirPodsDevice(id);
                                                refreshStore();
                                            }},
                                           options, holder);
        // The name is given to each rebuilt list, so the current one can be found by name; a
        // pointer kept from before a rebuild would refer to a discarded list.
        pick->setObjectName(QStringLiteral("headphones"));
        QObject::connect(&tumblerOptionsStore(), &TumblerStore::airPodsDeviceChanged, pick, [pick] { pick->refresh(); });
        holderLayout->addWidget(pick);
        // The holder takes on the new list's size hint, since device names of another length can
        // change the width it needs.
        holder->adjustSize();
    };
    auto* headphones = new OptionRow(L("Headphones"), std::nullopt, holder, parent);
    tumblerOptionsFollow(headphones, fillDevices, &TumblerStore::airPodsDevicesChanged);

    auto* check = new GlyphButton(QStringLiteral("arrow.clockwise"), L("Check the battery again"));
    QObject::connect(check, &QAbstractButton::clicked, check, [] {
        // Discovery is awaited without blocking the click, and its result goes to the store, not
        // to the row. The headphones list and the battery text then follow through
        // airPodsDevicesChanged. Nothing of the page is captured, so the task does not depend on
        // the page still being open when it ends.
        startTask([]() -> QCoro::Task<> { tumblerOptionsStore().setAirPodsDevices(co_await AirPods::discover()); });
    });
    auto* battery = new StatusRow(L("Battery"), check, parent);
    // Two signals are needed because batteryStatus reads both the chosen device and the list that
    // holds its connection and battery.
    tumblerOptionsFollow(battery, [battery] { battery->setStatus(batteryStatus()); }, &TumblerStore::airPodsDevicesChanged,
           &TumblerStore::airPodsDeviceChanged);
    return {headphones, battery};
}

QList<QWidget*> microphoneRows(const TumblerID& id, QWidget* parent)
{
    auto* sign = new SwitchToggle(
        {[] { return tumblerOptionsStore().showsMicSign(); }, [](const bool& on) { tumblerOptionsStore().setShowsMicSign(on); }}, 30, id.tint());
    sign->setAccessibleName(L("Sign on screen"));
    QObject::connect(&tumblerOptionsStore(), &TumblerStore::showsMicSignChanged, sign, [sign] { sign->refresh(); });
    // The recorder is given a hotkey target in place of a binding, so this row needs no store
    // connection here, unlike the sign's switch above it.
    return {new OptionRow(L("Sign on screen"), L("A red sign at the top of the screen while it's muted. Only you see it."),
                          sign, parent),
            new OptionRow(L("Push to talk"), L("Hold the keys to talk while it's muted; let go to mute again."),
                          new HotkeyRecorder(HotkeyCenter::Target::pushToTalk()), parent)};
}

QList<QWidget*> hidePointerRows(QWidget* parent)
{
    QList<MenuPick<PointerHider::Delay>::Option> delays;
    // The enumerator's own value is printed as the seconds, so a new delay has to be declared with
    // its length as its value, and added to this list to be offered.
    for (auto delay : {PointerHider::Delay::two, PointerHider::Delay::three, PointerHider::Delay::five, PointerHider::Delay::ten})
        delays.append({delay, L("After %lld seconds").replace(QStringLiteral("%lld"), QString::number(int(delay)))});
    auto* pick = storePick<PointerHider::Delay>(
        {[] { return tumblerOptionsStore().pointerDelay(); }, [](const PointerHider::Delay& d) { tumblerOptionsStore().setPointerDelay(d); }}, delays,
        &TumblerStore::pointerDelayChanged, parent);
    return {new OptionRow(L("Hide it"), std::nullopt, pick, parent)};
}

// A role other than hyper gets the Escape sentence, so a third role would need a case of its own
// here.
QString roleDetail(CapsLock::Role role)
{
    return role == CapsLock::Role::hyper
               ? L("Caps Lock held is ⌃⌥⇧⌘ together: a modifier no app uses, for shortcuts of your own.")
               : L("Caps Lock types Escape.");
}

QList<QWidget*> capsLockRows(const TumblerID& id, QWidget* parent)
{
    auto* pick = storePick<CapsLock::Role>(
        {[] { return tumblerOptionsStore().capsLockRole(); }, [](const CapsLock::Role& r) { tumblerOptionsStore().setCapsLockRole(r); }},
        {{CapsLock::Role::escape, L("Escape")}, {CapsLock::Role::hyper, L("Hyper key")}},
        &TumblerStore::capsLockRoleChanged, parent);
    lockWhileOn(pick, id);
    auto* row = new OptionRow(L("Becomes"), roleDetail(tumblerOptionsStore().capsLockRole()), pick, parent);
    // The row got its first sentence at construction, so a plain connection is enough and no first
    // call is needed.
    QObject::connect(&tumblerOptionsStore(), &TumblerStore::capsLockRoleChanged, row,
                     [row] { row->detailView()->setText(roleDetail(tumblerOptionsStore().capsLockRole())); });
    return {row};
}

QList<QWidget*> runShortcutRows(QWidget* parent)
{
    auto* holder = new QWidget;
    auto* holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    auto* row = new OptionRow(L("Shortcut"), L("No shortcuts yet. Make one in the Shortcuts app."), holder, parent);
    // Runs at build time and again on shortcutsChanged. With no shortcuts the list holds just
    // "Choose…" and the hint under the label is visible; with two shortcuts it has three entries
    // and the hint is hidden.
    const auto fill = [holder, holderLayout, row] {
        discardItems(holderLayout);
        QList<MenuPick<QString>::Option> options{{QString(), L("Choose…")}};
        for (const QString& name : tumblerOptionsStore().shortcuts())
            options.append({name, name});
        auto* pick = new MenuPick<QString>(
            {[] { return tumblerOptionsStore().shortcutName().value_or(QString()); },
             [](const QString& name) {
                 // The "Choose…" entry stands for no shortcut. The setter turns its null string
                 // into nullopt, and the getter's value_or turns nullopt back into a null string,
                 // so the store does not hold an empty name as if it were a shortcut.
                 tumblerOptionsStore().setShortcutName(name.isEmpty() ? std::nullopt : std::optional<QString>(name));
             }},
            options, holder);
        pick->setObjectName(QStringLiteral("shortcut"));
        QObject::connect(&tumblerOptionsStore(), &TumblerStore::shortcutNameChanged, pick, [pick] { pick->refresh(); });
        holderLayout->addWidget(pick);
        holder->adjustSize();
        row->detailView()->setVisible(tumblerOptionsStore().shortcuts().isEmpty());
    };
    tumblerOptionsFollow(row, fill, &TumblerStore::shortcutsChanged);
    return {row};
}

QList<QWidget*> sortDesktopRows(QWidget* parent)
{
    auto* pick = storePick<DesktopSort::Order>(
        {[] { return tumblerOptionsStore().desktopSort(); }, [](const DesktopSort::Order& o) { tumblerOptionsStore().setDesktopSort(o); }},
        {{DesktopSort::Order::name, L("Name")},
         {DesktopSort::Order::kind, L("Kind")},
         {DesktopSort::Order::dateAdded, L("Date Added")},
         {DesktopSort::Order::dateModified, L("Date Modified")},
         {DesktopSort::Order::size, L("Size")},
         {DesktopSort::Order::tag, L("Tags")}},
        &TumblerStore::desktopSortChanged, parent);
    return {new OptionRow(L("Sort by"), std::nullopt, pick, parent)};
}

QList<QWidget*> keyboardRows(const TumblerID& id, QWidget* parent)
{
    // The store keeps the level on a scale of 0 to 100 and the scene takes it divided by 100, so a
    // full level of 100 is handed on as 1. The same division is needed in the update below.
    auto* scene = new KeyboardScene(tumblerOptionsStore().keyboardLevel() / 100, id.tint(), parent);
    auto* level = new LevelRow(
        QStringLiteral("Level"),
        {[] { return tumblerOptionsStore().keyboardLevel(); }, [](const double& v) { tumblerOptionsStore().setKeyboardLevel(v); }}, {0, 100}, 10,
        id.tint(), {QStringLiteral("light.min"), QStringLiteral("light.max")}, QStringLiteral("Off"), parent);
    // One signal moves both, so the drawing and the slider show the same stored level however it
    // was changed. The scene is the context while the level row is captured, so the two have to
    // live equally long; both are made for the same parent.
    QObject::connect(&tumblerOptionsStore(), &TumblerStore::keyboardLevelChanged, scene, [scene, level] {
        scene->setLevel(tumblerOptionsStore().keyboardLevel() / 100);
        level->refresh();
    });
    return {scene, level};
}

// --- Clocks ------------------------------------------------------------------------------------------

QList<QWidget*> cornerRows(QWidget* parent)
{
    // The CornerRow is made as a child of `parent`, which keeps it alive after this call and lets
    // TumblerPage::cornerRow find it among the page's descendants.
    return (new CornerRow(parent))->rows();
}

QList<QWidget*> focusRows(QWidget* parent)
{
    Clocks& clocks = Clocks::shared();
    // Zero stands for no long break. The loop runs from 2 to 6, so a single round is not offered
    // and the list has six entries.
    QList<MenuPick<int>::Option> rounds{{0, L("Never")}};
    for (int n = 2; n <= 6; ++n)
        rounds.append({n, L("%lld rounds").replace(QStringLiteral("%lld"), QString::number(n))});
    auto* longBreak = new MenuPick<int>(
        {[&clocks] { return clocks.roundsBeforeLong(); }, [&clocks](const int& n) { clocks.setRoundsBeforeLong(n); }},
        rounds);
    // Clocks reports through one general signal, so this list also refreshes when another clock
    // setting changes, and then reads the same value again.
    QObject::connect(&clocks, &Clocks::changed, longBreak, [longBreak] { longBreak->refresh(); });

    auto* holder = new QWidget;
    auto* holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    const auto fillModes = [holder, holderLayout, &clocks] {
        discardItems(holderLayout);
        // The list's values are plain ids, so "nothing chosen" needs an id of its own. The getter
        // turns nullopt into noMode and the setter turns it back, so the made-up id does not reach
        // Clocks.
        QList<MenuPick<QUuid>::Option> options{{TumblerOptions::noMode(), L("No mode")}};
        // The recording mode is recognised by its fixed id and shown under a translated title in
        // place of its stored name.
        for (const Mode& mode : Modes::shared().modes())
            options.append({mode.id, mode.id == Mode::recordingID() ? L("Recording Mode") : mode.name});
        auto* pick = new MenuPick<QUuid>({[&clocks] { return clocks.focusMode().value_or(TumblerOptions::noMode()); },
                                          [&clocks](const QUuid& id) {
                                              clocks.setFocusMode(id == TumblerOptions::noMode()
                                                                      ? std::nullopt
                                                                      : std::optional<QUuid>(id));
                                          }},
                                         options, holder);
        pick->setObjectName(QStringLiteral("focusMode"));
        QObject::connect(&clocks, &Clocks::changed, pick, [pick] { pick->refresh(); });
        holderLayout->addWidget(pick);
        holder->adjustSize();
    };
    // Called by hand because tumblerOptionsFollow connects to the store's signals, and the modes
    // have their own. The holder is the context of the connection below, so the rebuilding ends
    // when the holder goes.
    fillModes();
    QObject::connect(&Modes::shared(), &Modes::modesChanged, holder, fillModes);

    QList<QWidget*> rows{new OptionRow(L("Long break after"), std::nullopt, longBreak, parent),
                         new OptionRow(L("During focus"), L("A mode to run in each round of focus, stopped for the breaks."),
                                       holder, parent)};
    return rows + cornerRows(parent);
}

// Takes the getter and setter as member pointers, so both ends of the quiet hours share one
// builder. The slider works in doubles and Clocks in whole hours: the value is cut towards zero,
// so 21.9 is written as 21. The label is made from the hour with zero minutes.
QWidget* hourSlider(const QString& title, const QString& symbol, int (Clocks::*read)() const,
                    void (Clocks::*write)(int), const QColor& tint, QWidget* parent)
{
    Clocks& clocks = Clocks::shared();
    // The box gives the slider its margins and is what the caller gets, so hiding it takes the
    // margins away together with the slider.
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(6, 5, 6, 5);
    auto* level = new CapsuleLevel(
        title, symbol,
        {[&clocks, read] { return double((clocks.*read)()); },
         [&clocks, write](const double& v) { (clocks.*write)(int(std::trunc(v))); }},
        {0, 23}, 1, tint, [](double hour) { return OffTimer::clock(qint64(hour), 0); }, 34, box);
    layout->addWidget(level);
    QObject::connect(&clocks, &Clocks::changed, level, [level] { level->refresh(); });
    return box;
}

QList<QWidget*> chimeRows(const TumblerID& id, QWidget* parent)
{
    Clocks& clocks = Clocks::shared();
    auto* quiet = new SwitchToggle({[&clocks] { return clocks.quietHours(); }, [&clocks](const bool& on) { clocks.setQuietHours(on); }},
                                   30, ChimeFace::night());
    quiet->setAccessibleName(L("Quiet hours"));
    auto* from = hourSlider(L("From"), QStringLiteral("moon.fill"), &Clocks::quietFrom, &Clocks::setQuietFrom,
                            ChimeFace::night(), parent);
    auto* to = hourSlider(L("To"), QStringLiteral("sun.max.fill"), &Clocks::quietTo, &Clocks::setQuietTo, id.tint(), parent);
    // Updates the switch and both sliders in one pass. Turning the quiet hours off hides the
    // sliders without writing to the two hours, so they are still there when it is turned on
    // again.
    const auto followQuiet = [quiet, from, to, &clocks] {
        quiet->refresh();
        from->setVisible(clocks.quietHours());
        to->setVisible(clocks.quietHours());
    };
    QObject::connect(&clocks, &Clocks::changed, quiet, followQuiet);
    // Without this first call the sliders would show on a new page even while quiet hours are off.
    followQuiet();
    return {new OptionRow(L("Quiet hours"), L("No chime between these hours."), quiet, parent), from, to};
}

} // namespace

// The local static is set up on the first call and returned unchanged afterwards, so comparing
// with == works throughout one run. The next run makes another random id, so a saved one would no
// longer be recognised as "No mode".
QUuid TumblerOptions::noMode()
{
    static const QUuid none = QUuid::createUuid();
    return none;
}

// Compares the id with one tumbler after another and falls through to an empty list when none
// matches. A call makes new widgets, so calling it twice for one page would give that page two
// sets. A tumbler that gains options needs its builder added here.
QList<QWidget*> TumblerOptions::rows(const TumblerID& id, QWidget* parent)
{
    if (id == TumblerID::desktopIcons)
        return desktopIconsRows(id, parent);
    if (id == TumblerID::menuBar)
        return menuBarRows(id, parent);
    if (id == TumblerID::spotlight)
        return spotlightRows(id, parent);
    if (id == TumblerID::snow)
        return SnowOptions::rows(parent);
    if (id == TumblerID::airPods)
        return airPodsRows(parent);
    if (id == TumblerID::microphone)
        return microphoneRows(id, parent);
    if (id == TumblerID::hidePointer)
        return hidePointerRows(parent);
    if (id == TumblerID::capsLockEscape)
        return capsLockRows(id, parent);
    if (id == TumblerID::runShortcut)
        return runShortcutRows(parent);
    if (id == TumblerID::sortDesktop)
        return sortDesktopRows(parent);
    if (id == TumblerID::keyboardBacklight)
        return keyboardRows(id, parent);
    if (id == TumblerID::timer || id == TumblerID::stopwatch)
        return cornerRows(parent);
    if (id == TumblerID::focusSessions)
        return focusRows(parent);
    if (id == TumblerID::hourlyChime)
        return chimeRows(id, parent);
    return {};
}

} // namespace tumblers
