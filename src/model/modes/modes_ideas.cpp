// Ready-made modes offered while the user has nothing like them.

#include "model/modes/modes.h"

#include "platform/apps/workspace.h"
#include "support/localization.h"

namespace tumblers {

namespace {

// Both pointers refer to string literals, so nothing here is owned or freed.
struct App {
    const char* bundleID;
    const char* name;
};

// Turns the apps found on this Mac into start triggers, in the order given. An empty result tells
// ideas() that none is installed and that the mode built around them is not worth offering.
QList<Trigger> installed(std::initializer_list<App> apps)
{
    QList<Trigger> triggers;
    for (const App& app : apps) {
        const QString id = QString::fromLatin1(app.bundleID);
        if (platform::Workspace::shared().urlForApplication(id))
            triggers.append(Trigger::appOpen(id, QString::fromLatin1(app.name)));
    }
    return triggers;
}

// Each listed tumbler becomes a step that switches it on. Size, countdown and kept apps stay at
// the defaults of Mode.
Mode idea(QUuid id, QString name, const char* symbol, ModeTint tint, std::initializer_list<TumblerID> tumblers,
          QList<Trigger> startsWith, OffTimer timer = OffTimer::never())
{
    Mode mode;
    mode.id = id;
    mode.name = std::move(name);
    mode.symbol = QString::fromLatin1(symbol);
    mode.tint = tint;
    for (const TumblerID& tumbler : tumblers)
        mode.steps.append(RuleStep::tumbler(tumbler, true));
    mode.startsWith = std::move(startsWith);
    mode.timer = timer;
    return mode;
}

} // namespace

// Builds the candidates afresh on each call and then drops those the user already has something
// like. Nothing is added to the user's list here. Apart from Recording Mode, a candidate has a new
// identifier every time, so callers cannot recognise an idea by it from one call to the next.
QList<Mode> Modes::ideas() const
{
    QList<Mode> ideas;
    if (!mode(Mode::recordingID())) {
        Mode recording = idea(Mode::recordingID(), L("Recording Mode"), "record.circle", ModeTint::red, {},
                              {Trigger::sharing()});
        // The steps are filled in from the catalog so that they follow its order; the defaults
        // only decide which tumblers are taken.
        for (const TumblerID& id : TumblerID::recordingCatalog()) {
            if (TumblerID::recordingDefaults().contains(id))
                recording.steps.append(RuleStep::tumbler(id, true));
        }
        ideas.append(recording);
    }
    const QList<Trigger> callApps = installed({{"us.zoom.xos", "Zoom"},
                                               {"com.microsoft.teams2", "Microsoft Teams"},
                                               {"com.apple.FaceTime", "FaceTime"},
                                               {"com.google.meet", "Google Meet"}});
    if (!callApps.isEmpty()) {
        // A mode's name: for video calls.
        ideas.append(idea(QUuid::createUuid(), L("Call"), "video.fill", ModeTint::blue,
                          {TumblerID::doNotDisturb, TumblerID::alertSounds, TumblerID::keepAwake, TumblerID::hotCorners},
                          callApps));
    }
    const QList<Trigger> presentationApps =
        installed({{"com.apple.iWork.Keynote", "Keynote"}, {"com.microsoft.Powerpoint", "PowerPoint"}});
    if (!presentationApps.isEmpty()) {
        // A mode's name: for presenting slides.
        ideas.append(idea(QUuid::createUuid(), L("Presentation"), "rectangle.inset.filled.and.person.filled",
                          ModeTint::orange,
                          {TumblerID::doNotDisturb, TumblerID::keepAwake, TumblerID::alertSounds,
                           TumblerID::hidePointer, TumblerID::desktopIcons},
                          presentationApps));
    }
    // A mode's name: for working without distraction.
    ideas.append(idea(QUuid::createUuid(), L("Deep Work"), "leaf.fill", ModeTint::green,
                      {TumblerID::doNotDisturb, TumblerID::dock, TumblerID::desktopIcons}, {}, OffTimer::after(90)));

    // One match is enough: identifier, name or the same steps in the same order. A "Call" mode
    // renamed to "Meetings" still hides the idea while its steps are unchanged; with both name and
    // steps changed, the idea is offered again. Start triggers and timers are not compared.
    ideas.removeIf([&](const Mode& candidate) {
        return std::any_of(modes_.begin(), modes_.end(), [&](const Mode& mode) {
            return mode.id == candidate.id || mode.name == candidate.name || mode.steps == candidate.steps;
        });
    });
    return ideas;
}

} // namespace tumblers
