// The actions: tumblers that run once whatever `on` says, and are never on.

#include "model/store/entries/entries.h"

#include "model/store/tumbler_store.h"
#include "platform/apps/workspace.h"
#include "support/clock.h"
#include "support/localization.h"
#include "system/apps/disks.h"
#include "system/apps/other_apps.h"
#include "system/display/front_window.h"
#include "system/display/screen.h"
#include "system/helper/helper.h"
#include "system/input/plain_paste.h"
#include "system/preferences/desktop_sort.h"
#include "system/tools/confirm.h"
#include "system/tools/script.h"
#include "system/tools/shortcuts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>

namespace tumblers::entries {

namespace {

using Builtin = TumblerID::Builtin;

// Reduces the clipboard to its text and then tries to paste it, ignoring the bool as the other
// actions do.
QCoro::Task<> pastePlain(Tumbler t, bool)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard->text();
    // A null string means the clipboard offers no text. Leaving here, before clear(), keeps an
    // image or other content intact.
    if (text.isNull()) {
        t.say(L("Nothing to paste"));
        co_return;
    }
    // Only the plain text stays; the formatting and every other form are dropped.
    clipboard->clear();
    clipboard->setText(text);
    // The text has to be on the clipboard before the paste below; the coroutine suspends for 150
    // ms between the two.
    co_await Clock::sleep(150ms);
    // When paste() returns false the plain text still stays on the clipboard, so the message
    // reports only the stripping.
    t.say(PlainPaste::paste() ? L("Pasted") : L("Stripped"));
}

// Each row pairs a built-in tumbler with its functions, and fields not named keep their defaults.
// The lambdas capture nothing, which matters for coroutines: captures live in the lambda object,
// while parameters such as t are copied into the coroutine frame and remain usable after a
// co_await.
const TumblerEntryRow actionsRows[] = {
    {Builtin::screenSaver, {.apply = [](Tumbler, bool) -> QCoro::Task<> {
         platform::Workspace::shared().openURL(
             QUrl::fromLocalFile(QStringLiteral("/System/Library/CoreServices/ScreenSaverEngine.app")));
         // With no co_await in the body, this co_return is what makes the lambda a coroutine that
         // yields a Task.
         co_return;
     }}},

    {Builtin::clearClipboard, {.apply = [](Tumbler t, bool) -> QCoro::Task<> {
         QGuiApplication::clipboard()->clear();
         t.say(L("Cleared"));
         co_return;
     }}},

    {Builtin::emptyTrash,
     {.apply = [](Tumbler t, bool) -> QCoro::Task<> {
          Script::run(QStringLiteral("tell application \"Finder\" to empty trash"), Script::App::finder);
          t.say(L("Emptied"));
          co_return;
      },
      // Asks first; says so and stops when the Trash is already empty.
      .confirm = [](Tumbler t, bool) -> QCoro::Task<bool> {
          int count = 0;
          try {
              count = Trash::count();
          } catch (...) {
              co_return true;
          }
          // Returning false ends the action before the question, so an empty Trash gets a message
          // instead of a dialog.
          if (count == 0) {
              t.say(L("Already empty"));
              co_return false;
          }
          co_return Confirm::ask(L("Empty the Trash?"),
                                 L("Everything in the Trash is deleted for good. You can't undo this."),
                                 L("Empty Trash"));
      }}},

    {Builtin::ejectDisks, {.apply = [](Tumbler t, bool) -> QCoro::Task<> {
         // A busy disk takes precedence in the message: with two disks ejected and one in use, the
         // user reads the name of the busy one. Of several busy disks only the first is named.
         const Ejection result = co_await Disks::ejectAll();
         if (!result.busy.isEmpty())
             t.say(L("“%1” is in use").arg(result.busy.first()));
         else
             t.say(result.ejected == 0 ? L("Nothing to eject") : L("Ejected"));
     }}},

    {Builtin::sleepDisplays, {.apply = [](Tumbler, bool) -> QCoro::Task<> { co_await Screen::sleepDisplays(); }}},

    {Builtin::lockScreen, {.apply = [](Tumbler, bool) -> QCoro::Task<> {
         Screen::lock();
         co_return;
     }}},

    {Builtin::quitApps,
     {.apply = [](Tumbler t, bool) -> QCoro::Task<> {
          // The list is worked out again here, so it reflects the apps running at this moment
          // rather than when the question was put.
          OtherApps::quit(OtherApps::toQuit());
          t.say(L("Asked to quit"));
          co_return;
      },
      // Names the apps that will quit; says so and stops when there are none.
      .confirm = [](Tumbler t, bool) -> QCoro::Task<bool> {
          const QList<platform::RunningApp> apps = OtherApps::toQuit();
          if (apps.isEmpty()) {
              t.say(L("Nothing to quit"));
              co_return false;
          }
          QStringList names;
          for (const auto& app : apps) {
              // An app without a name would leave a gap in the sentence, so it is left out of the
              // names; the list to quit is not affected.
              if (!app.name.isEmpty())
                  names.append(app.name);
          }
          co_return Confirm::ask(L("Quit the other apps?"),
                                 QLocale().createSeparatedList(names) +
                                     L(" will quit. An app with unsaved work asks about it first."),
                                 L("Quit Apps"));
      }}},

    {Builtin::restartFinder, {.apply = [](Tumbler t, bool) -> QCoro::Task<> {
         // Awaiting the restart first means the message appears only once that call has finished
         // without throwing.
         co_await Restart::app(QStringLiteral("Finder"));
         t.say(L("Restarted"));
     }}},

    {Builtin::restartDock, {.apply = [](Tumbler t, bool) -> QCoro::Task<> {
         co_await Restart::app(QStringLiteral("Dock"));
         t.say(L("Restarted"));
     }}},

    {Builtin::flushDNS,
     {.apply = [](Tumbler t, bool) -> QCoro::Task<> {
          co_await Helper::shared().flushDNS();
          t.say(L("Flushed"));
      },
      .needsSetup = needsHelper}},

    {Builtin::pastePlain, {.apply = pastePlain}},

    {Builtin::runShortcut,
     {.apply = [](Tumbler t, bool) -> QCoro::Task<> {
          // The check guards the dereference below, which would be undefined on an empty optional.
          // It holds even if apply is reached without needsSetup being asked.
          if (!t.store.shortcutName())
              throw TumblerError::needsSetup(L("Pick a shortcut first."));
          // The name is copied before the suspension, so a different choice made in the store
          // meanwhile does not affect this run.
          const QString name = *t.store.shortcutName();
          co_await Shortcuts::run(name);
          t.say(L("Ran"));
      },
      .needsSetup = [](const TumblerStore& store, const TumblerID&) { return !store.shortcutName().has_value(); }}},

    {Builtin::copyWindowTitle, {.apply = [](Tumbler t, bool) -> QCoro::Task<> {
         // The description is read before the clipboard is cleared, so an exception from it would
         // leave the old content in place.
         const QString text = FrontWindow::description();
         QGuiApplication::clipboard()->clear();
         QGuiApplication::clipboard()->setText(text);
         t.say(L("Copied"));
         co_return;
     }}},

    {Builtin::sortDesktop, {.apply = [](Tumbler t, bool) -> QCoro::Task<> {
         // The sort order is read from the store at each run, so a changed setting applies from
         // the next one.
         co_await DesktopSort::sort(t.store.desktopSort());
         t.say(L("Sorted"));
     }}},
};

} // namespace

std::span<const TumblerEntryRow> actionsEntries()
{
    // The span does not own the rows; it stays valid because the array has static storage
    // duration.
    return actionsRows;
}

} // namespace tumblers::entries
