/*
 * Shows the command palette and carries out the entry picked in it. Opening reuses one panel and
 * view, built on the first call; it clears the shared query, starts the reloads, then rebuilds the
 * list and shows the panel. The reload tasks are not awaited, so the panel can be up before they
 * finish. Picking an entry closes the panel first and then acts through the store, the modes, the
 * pasteboard or the Shortcuts app, in some cases after a short wait.
 */
#include "views/palette/palette.h"

#include "model/app/preferences.h"
#include "model/modes/modes.h"
#include "model/search/emoji_index.h"
#include "model/search/palette_model.h"
#include "model/search/panel_search.h"
#include "model/store/tumbler_store.h"
#include "platform/apps/pasteboard.h"
#include "platform/apps/workspace.h"
#include "platform/screens/screens.h"
#include "support/clock.h"
#include "support/notification_center.h"
#include "support/notification_names.h"
#include "support/shared.h"
#include "support/tasks.h"
#include "system/apps/menu_bar_icons.h"
#include "system/input/plain_paste.h"
#include "system/tools/shortcuts.h"
#include "views/menubar/anchored_panel.h"
#include "views/menubar/status_item_controller.h"
#include "views/palette/palette_view.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace tumblers {

Palette& Palette::shared()
{
    return Shared::instance<Palette>();
}

Palette::Palette() : model_(std::make_unique<PaletteModel>())
{
    // The view reads these until the panel is gone: made first, they are destroyed after the palette.
    (void)PanelSearch::palette();
    (void)TumblerStore::shared();
    (void)Modes::shared();
    (void)Preferences::shared();
}

Palette::~Palette()
{
    // The view holds on to the model it was built with, so the panel goes first, while model_
    // still exists.
    panel_.reset();
}

void Palette::open()
{
    Palette& palette = shared();
    if (AnchoredPanel* dropdown = StatusItemController::shared().panel())
        dropdown->close();
    PanelSearch& search = PanelSearch::palette();
    // Later calls skip this block and work on the same panel and view, so whatever the last
    // opening left behind has to be reset below.
    if (!palette.panel_) {
        palette.view_ = new PaletteView(TumblerStore::shared(), Modes::shared(), Preferences::shared(), search,
                                        *palette.model_);
        palette.panel_ = std::make_unique<AnchoredPanel>(palette.view_, search);
        // It floats over the app's windows only while none of them comes forward.
        palette.panel_->setClosesBehindOtherWindows(true);
    }
    // Cleared before rebuild() below: with an empty query paletteGroups() picks the browse groups,
    // not the results of the last search.
    search.setText(QString());
    search.setAvailable(true);

    startTask([]() -> QCoro::Task<> { co_await TumblerStore::shared().refresh(); });
    // The guarded pointer turns null once the model is deleted, so a task that gets to run after
    // that skips the refresh. It is tested once, before the refresh begins.
    QPointer<PaletteModel> model = palette.model_.get();
    startTask([model]() -> QCoro::Task<> {
        if (model)
            co_await model->refresh();
    });
    palette.model_->readIcons();
    // Built once, off the main thread, so that the first emoji search is quick.
    (void)QtConcurrent::run([] { EmojiIndex::all(); });

    // Stays empty when the pointer lies in no listed frame, and the panel is then opened without a
    // screen. If several frames contain the pointer, the first in the list wins.
    std::optional<platform::ScreenInfo> screen;
    const QPointF pointer = platform::Pointer::location();
    for (const auto& candidate : platform::Screens::list()) {
        if (candidate.frame.contains(pointer)) {
            screen = candidate;
            break;
        }
    }
    palette.view_->rebuild();
    palette.panel_->open(screen);
    search.requestFocus();
    NotificationCenter::defaultCenter().post(NotificationName::paletteDidOpen);
}

namespace {

// The Shortcuts app's link to a shortcut: every character but letters, digits and "-._~"
// percent-encoded from UTF-8.
QUrl shortcutURL(const QString& name)
{
    // "Tea & Milk" becomes "Tea%20%26%20Milk". A bare "&" would end the name's value in the query
    // and cut the name short.
    const QByteArray encoded = name.toUtf8().toPercentEncoding("-._~");
    return QUrl::fromEncoded(QByteArrayLiteral("shortcuts://open-shortcut?name=") + encoded, QUrl::StrictMode);
}

} // namespace

// With options set, an entry does its second action: its page instead of the switch, a paste on
// top of the copy, or the Shortcuts app instead of a run. Calculator answers and menu-bar icons
// ignore it.
void PaletteView::throwItem(const Item& item, bool options)
{
    if (AnchoredPanel* panel = Palette::shared().panel())
        panel->close();
    switch (item.kind()) {
    case Item::Kind::tumbler: {
        const TumblerID id = item.tumblerID();
        TumblerStore& store = TumblerStore::shared();
        // A tumbler that needs setup or is a choice is not toggled from here; its page opens even
        // without options.
        if (options || store.needsSetup(id) || id.isChoice())
            StatusItemController::shared().open(PanelPage::tumbler(id));
        else
            store.toggle(id);
        break;
    }
    case Item::Kind::mode:
        if (options)
            StatusItemController::shared().open(PanelPage::mode(item.modeID()));
        else
            Modes::shared().toggle(item.modeID());
        break;
    case Item::Kind::calc:
        platform::Pasteboard::setString(item.text());
        break;
    case Item::Kind::emoji:
        // Copied in both cases, and before the wait, so that the paste 250 ms later has the emoji
        // to take.
        platform::Pasteboard::setString(item.text());
        if (options) {
            startTask([]() -> QCoro::Task<> {
                co_await Clock::sleep(250ms);
                PlainPaste::paste();
            });
        }
        break;
    case Item::Kind::shortcut: {
        // Taken out of item by value, because the task can outlast this call and the reference
        // with it.
        const QString name = item.text();
        if (options) {
            const QUrl url = shortcutURL(name);
            if (url.isValid())
                platform::Workspace::shared().openURL(url);
        } else {
            startTask([name]() -> QCoro::Task<> {
                try {
                    co_await Shortcuts::run(name);
                } catch (const std::exception&) {
                    // A failed run shows nothing.
                }
            });
        }
        break;
    }
    case Item::Kind::icon: {
        const QString owner = item.text();
        const int index = item.iconIndex();
        // The wait runs inside the task: this call returns without it, and the icon is opened
        // about 180 ms after the panel was told to close.
        startTask([owner, index]() -> QCoro::Task<> {
            co_await Clock::sleep(180ms);
            TumblerStore::shared().menuBarIcons().open(owner, index);
        });
        break;
    }
    }
}

} // namespace tumblers
