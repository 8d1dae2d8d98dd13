// The simulated Mac's displays: modes in memory, switched through a configuration transaction.

#include "platform/screens/displays.h"

#include "platform/sim/screens/displays_control.h"
#include "platform/sim/fresh_state.h"

#include <QHash>

namespace tumblers::platform {

namespace {

// Mode changes gathered by an open configuration; no display is touched until it completes.
struct Pending {
    QList<std::pair<DisplayID, DisplayMode>> changes;
};

struct DisplaysState {
    QList<sim::DisplaySpec> displays;
    DisplayID main = 1;
    bool failBegin = false;
    bool failConfigure = false;
    bool failComplete = false;
    // The last handle given out. It is raised before use, so the first configuration gets 1 and 0
    // is not handed out.
    DisplayConfigRef next = 0;
    // Configurations begun but neither completed nor cancelled; a handle missing here is refused
    // as an illegal argument.
    QHash<DisplayConfigRef, Pending> open;
    int cancelled = 0;
    QList<ConfigureOption> completed;
    std::function<void()> observer;
};

void setUp(DisplaysState& state)
{
    using sim::displayMode;
    state.displays = {sim::DisplaySpec{1,
                                       {displayMode(1, 1440, 900, 2880, 60), displayMode(2, 1440, 900, 1440, 60),
                                        displayMode(3, 1280, 800, 2560, 60), displayMode(4, 1280, 800, 1280, 60),
                                        displayMode(5, 1024, 640, 2048, 60), displayMode(6, 1024, 640, 1024, 60)},
                                       0}};
}

DisplaysState& displaysState()
{
    return sim::freshState<DisplaysState>(setUp);
}

// The pointer leads into the state's own list, so callers can change the display through it. It
// must not be kept across setDisplays, which replaces that list.
sim::DisplaySpec* displaysFind(DisplayID id)
{
    for (sim::DisplaySpec& display : displaysState().displays) {
        if (display.id == id)
            return &display;
    }
    return nullptr;
}

constexpr int failure = 1001; // kCGErrorFailure
constexpr int illegalArgument = 1001 + 2;

} // namespace

DisplayID Displays::mainDisplayID()
{
    return displaysState().main;
}

// The index is checked against the list: none, a negative one or one past the end all read as no
// current mode.
std::optional<DisplayMode> Displays::currentMode(DisplayID display)
{
    const sim::DisplaySpec* entry = displaysFind(display);
    if (!entry || !entry->current || *entry->current < 0 || *entry->current >= entry->modes.size())
        return std::nullopt;
    return entry->modes.at(*entry->current);
}

std::optional<QList<DisplayMode>> Displays::allModes(DisplayID display, bool showDuplicateLowResolutionModes)
{
    const sim::DisplaySpec* entry = displaysFind(display);
    if (!entry)
        return std::nullopt;
    if (showDuplicateLowResolutionModes)
        return entry->modes;
    // Without duplicates a plain mode is left out where a scaled one of the same size exists.
    QList<DisplayMode> modes;
    for (const DisplayMode& mode : entry->modes) {
        // Modes 1 and 2 at the start are both 1440 × 900, with 2880 and 1440 pixels across: mode 2
        // is left out and mode 1 stays. Of the six modes, 1, 3 and 5 remain. A plain mode without
        // a scaled twin is kept.
        const bool duplicate = std::any_of(entry->modes.begin(), entry->modes.end(), [&](const DisplayMode& other) {
            return other.width == mode.width && other.height == mode.height && other.pixelWidth > mode.pixelWidth;
        });
        if (!duplicate)
            modes.append(mode);
    }
    return modes;
}

// Opens a transaction: begin gives a handle, configure queues changes under it, and complete or
// cancel ends it.
int Displays::beginConfiguration(DisplayConfigRef* config)
{
    // The observer runs before anything else, so it sees the displays unchanged, and it also runs
    // when the beginning is set to fail.
    if (displaysState().observer)
        displaysState().observer();
    if (displaysState().failBegin || !config)
        return failure;
    *config = ++displaysState().next;
    displaysState().open.insert(*config, {});
    return 0;
}

int Displays::configureDisplayWithMode(DisplayConfigRef config, DisplayID display, const DisplayMode& mode)
{
    auto open = displaysState().open.find(config);
    sim::DisplaySpec* entry = displaysFind(display);
    // Checked before the failure that a test asked for, so a wrong handle, display or mode gives
    // illegalArgument in either case.
    if (open == displaysState().open.end() || !entry || !entry->modes.contains(mode))
        return illegalArgument;
    if (displaysState().failConfigure)
        return failure;
    // Only queued; currentMode keeps answering the old mode until completeConfiguration.
    open->changes.append({display, mode});
    return 0;
}

int Displays::completeConfiguration(DisplayConfigRef config, ConfigureOption option)
{
    auto open = displaysState().open.find(config);
    if (open == displaysState().open.end())
        return illegalArgument;
    // Copied out because the entry is erased next. The handle is used up even when completion is
    // set to fail, and a cancel after that gives illegalArgument.
    const Pending pending = open.value();
    displaysState().open.erase(open);
    if (displaysState().failComplete)
        return failure;
    // Applied in the order they were queued, so the last change to a display wins. A display that
    // is gone by now is skipped.
    for (const auto& [display, mode] : pending.changes) {
        // A mode no longer in the list gives index -1, which currentMode reads as unreadable.
        if (sim::DisplaySpec* entry = displaysFind(display))
            entry->current = int(entry->modes.indexOf(mode));
    }
    displaysState().completed.append(option);
    return 0;
}

// Drops the queued changes unapplied. Only a handle that was still open counts as cancelled.
int Displays::cancelConfiguration(DisplayConfigRef config)
{
    if (!displaysState().open.remove(config))
        return illegalArgument;
    ++displaysState().cancelled;
    return 0;
}

namespace sim {

// Also resets the main display, to the first one given or to 0 for an empty list, so
// setMainDisplay has to be called after this.
void setDisplays(const QList<DisplaySpec>& displays)
{
    displaysState().displays = displays;
    displaysState().main = displays.isEmpty() ? 0 : displays.first().id;
}

void setMainDisplay(DisplayID display)
{
    displaysState().main = display;
}

std::optional<int> currentModeIndex(DisplayID display)
{
    const DisplaySpec* entry = displaysFind(display);
    return entry ? entry->current : std::nullopt;
}

// Sets all three flags at once: a step passed as false works again.
void failDisplayConfiguration(bool begin, bool configure, bool complete)
{
    displaysState().failBegin = begin;
    displaysState().failConfigure = configure;
    displaysState().failComplete = complete;
}

int cancelledDisplayConfigurations()
{
    return displaysState().cancelled;
}

QList<ConfigureOption> completedDisplayConfigurations()
{
    return displaysState().completed;
}

void onDisplayConfiguration(std::function<void()> observer)
{
    displaysState().observer = std::move(observer);
}

DisplayMode displayMode(qint32 id, qint64 width, qint64 height, qint64 pixelWidth, double refreshRate, bool usable)
{
    // The pixel height follows from the same scale as the width: 900 × 2880 / 1440 = 1800. A width
    // of 0 would divide by zero, so the height is then taken as it is.
    const qint64 pixelHeight = width > 0 ? height * pixelWidth / width : height;
    return {id, width, height, pixelWidth, pixelHeight, refreshRate, usable};
}

} // namespace sim

} // namespace tumblers::platform
