/*
 * Builds one of two halves of the home page, chosen by `part_`: the notice, tabs and search field,
 * or the list under them. The halves do not call each other; they meet through shared objects,
 * with the tab in Preferences, the query in PanelSearch and the tumblers in TumblerStore.
 * scheduleRebuild() merges bursts of store and preference changes into one queued rebuild, while
 * tab and search changes act at once. rebuildList() describes the wanted content in a key and
 * replaces the widgets when it differs from the key on screen. The static functions filter ids and
 * keep their order.
 */
#include "views/panel/home_page.h"

#include "model/app/preferences.h"
#include "model/catalog/custom_switches.h"
#include "model/modes/modes.h"
#include "model/search/panel_search.h"
#include "model/store/tumbler_store.h"
#include "support/localization.h"
#include "views/kit/captions.h"
#include "views/kit/discard.h"
#include "views/kit/motion.h"
#include "views/kit/text_view.h"
#include "views/kit/theme.h"
#include "views/panel/home/cell_grid.h"
#include "views/panel/home/home_watch.h"
#include "views/panel/home/search_bar.h"
#include "views/panel/home/small_tile.h"
#include "views/panel/home/tab_strip.h"
#include "views/panel/home/tumbler_row.h"
#include "views/panel/home/tumbler_tile.h"
#include "views/panel/modes/modes_strip.h"
#include "views/panel/notice.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMetaEnum>
#include <QSet>
#include <QVBoxLayout>

namespace tumblers {

namespace {
// Leaves out custom actions, so the Actions tab lists built-in ones alone, while pinnedActions()
// takes both kinds.
bool isBuiltinAction(const TumblerID& id)
{
    return !id.isCustom() && id.isAction();
}

// The tumbler grid: two columns of tiles, or the row card.
QWidget* bigTiles(const QList<TumblerID>& ids, const std::function<void(const PanelPage&)>& open, QWidget* parent)
{
    // The layout is read once, while the grid is built. A later change reaches the screen through
    // `layoutChanged` and the layout's place in the content key.
    const bool tiles = Preferences::shared().layout() == Preferences::Layout::tiles;
    auto* grid = new CellGrid(tiles ? CellGrid::tiles() : CellGrid::rowCard(), parent);
    QList<QWidget*> cells;
    cells.reserve(ids.size());
    for (const TumblerID& id : ids) {
        // Captures copies, because the cells keep this callback long after the references passed
        // in are gone.
        auto page = [open, id] { open(PanelPage::tumbler(id)); };
        if (tiles)
            cells.append(new TumblerTile(id, page, grid));
        else
            cells.append(new TumblerRow(id, page, grid));
    }
    grid->setCells(cells);
    return grid;
}

// The switch grid: four columns of action tiles (small tiles for anything else), or the row card.
QWidget* switchGrid(const QList<TumblerID>& ids, const std::function<void(const PanelPage&)>& open, QWidget* parent)
{
    const bool tiles = Preferences::shared().layout() == Preferences::Layout::tiles;
    auto* grid = new CellGrid(tiles ? CellGrid::smallTiles() : CellGrid::rowCard(), parent);
    QList<QWidget*> cells;
    cells.reserve(ids.size());
    for (const TumblerID& id : ids) {
        auto page = [open, id] { open(PanelPage::tumbler(id)); };
        if (!tiles)
            cells.append(new TumblerRow(id, page, grid));
        else if (id.isAction())
            cells.append(new ActionTile(id, page, grid));
        else
            cells.append(new SmallTile(id, page, grid));
    }
    grid->setCells(cells);
    return grid;
}

QWidget* padded(QWidget* child, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(0);
    // The box takes over the child, so discarding the content deletes both. The stretch after it
    // keeps the child at the left.
    child->setParent(box);
    row->addWidget(child);
    row->addStretch(1);
    return box;
}

// Joins the ids in their order, so a mere reordering gives a different key, just as an added or
// removed id does.
QString keyOf(const QList<TumblerID>& ids)
{
    QStringList raw;
    raw.reserve(ids.size());
    for (const TumblerID& id : ids)
        raw.append(id.rawValue());
    return raw.join(QLatin1Char(','));
}
} // namespace

HomePage::HomePage(Part part, std::function<void(const PanelPage&)> open, QWidget* parent)
    : QWidget(parent), part_(part), open_(std::move(open)), column_(new QVBoxLayout(this)),
      headphonesOn_(TumblerStore::shared().states().value(TumblerID::airPods, false))
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    setAttribute(Qt::WA_TranslucentBackground);

    TumblerStore& store = TumblerStore::shared();
    Preferences& preferences = Preferences::shared();
    PanelSearch& search = PanelSearch::dropdown();
    // What changes the lists or the tabs; the cells follow their own tumbler.
    for (auto signal : {&TumblerStore::orderChanged, &TumblerStore::shownOrderChanged,
                        &TumblerStore::availabilityStampChanged, &TumblerStore::airPodsDevicesChanged,
                        &TumblerStore::reachChanged})
        connect(&store, signal, this, &HomePage::scheduleRebuild);
    // A tumbler moved to another shelf: the lists spring to their new content.
    for (auto signal : {&TumblerStore::hiddenChanged, &TumblerStore::foldedChanged}) {
        // The flag is set before the rebuild is queued and stays set until rebuildList() runs,
        // which then knows to animate.
        connect(&store, signal, this, [this] {
            shelvesMoved_ = true;
            scheduleRebuild();
        });
    }
    // States change often, so this avoids a rebuild where it can: the top rewrites its summary,
    // and the list reacts just to the headphones, which pinned() shows only while they are on.
    connect(&store, &TumblerStore::statesChanged, this, [this] {
        if (part_ == Part::top) {
            updateSummary();
            return;
        }
        // Only the headphones' state moves a tumbler in or out of a list.
        const bool headphones = TumblerStore::shared().states().value(TumblerID::airPods, false);
        if (headphones != headphonesOn_) {
            headphonesOn_ = headphones;
            scheduleRebuild();
        }
    });
    connect(&CustomSwitches::shared(), &CustomSwitches::switchesChanged, this, &HomePage::scheduleRebuild);
    connect(&preferences, &Preferences::panelTabChanged, this, &HomePage::tabChanged);
    connect(&preferences, &Preferences::listOrderChanged, this, &HomePage::scheduleRebuild);
    connect(&preferences, &Preferences::layoutChanged, this, &HomePage::scheduleRebuild);

    if (part_ == Part::top) {
        connect(&Modes::shared(), &Modes::recoveredNoticeChanged, this, &HomePage::rebuildTop);
        connect(&search, &PanelSearch::textChanged, this, [this] {
            // The search bar exists on the Overview alone, so it may be null when the text
            // changes.
            if (searchBar_)
                searchBar_->setCount(PanelSearch::dropdown().results(TumblerStore::shared()).size());
        });
        rebuildTop();
    } else {
        connect(&search, &PanelSearch::textChanged, this, [this] {
            // Further typing feeds the results already on screen. The first letter, when there are
            // no results yet, and an emptied field both go through rebuildList(), which swaps the
            // content.
            const bool searching = PanelSearch::dropdown().isActive() && shownTab_ == PanelTab::overview;
            if (searching && results_)
                results_->setResults(PanelSearch::dropdown().results(TumblerStore::shared()));
            else
                rebuildList();
        });
        // Connected in the list half alone. If both halves listened, one press would toggle the
        // tumbler twice and leave it as it was.
        connect(&search, &PanelSearch::submittedChanged, this, &HomePage::throwSelected);
        shownTab_ = tab(tabs(all()));
        rebuildList();
    }
}

HomePage::~HomePage()
{
    // By the time the QWidget destructor runs, this class's hideEvent() can no longer be reached,
    // so a visible list withdraws the search here. A hidden one leaves it alone, since another
    // page may have claimed it since.
    if (part_ == Part::list && isVisible())
        PanelSearch::dropdown().setAvailable(false);
}

QList<TumblerID> HomePage::all()
{
    TumblerStore& store = TumblerStore::shared();
    QList<TumblerID> order;
    // With the fixed order the store's own list is used; otherwise the shown order, or the smart
    // order while the shown one is empty. Filtering keeps that sequence, and each list on the page
    // derives from it.
    if (Preferences::shared().listOrder() == Preferences::ListOrder::fixed)
        order = store.order();
    else
        order = store.shownOrder().isEmpty() ? store.smartOrder() : store.shownOrder();
    QList<TumblerID> shown;
    shown.reserve(order.size());
    for (const TumblerID& id : std::as_const(order)) {
        if (store.isAvailable(id) && !store.hidden().contains(id))
            shown.append(id);
    }
    return shown;
}

// Does not look at the folded set, so an action taken off the Overview is still found on its tab.
QList<TumblerID> HomePage::actions(const QList<TumblerID>& all)
{
    QList<TumblerID> picked;
    for (const TumblerID& id : all) {
        if (isBuiltinAction(id))
            picked.append(id);
    }
    return picked;
}

QList<TumblerID> HomePage::pinned(const QList<TumblerID>& all)
{
    const TumblerStore& store = TumblerStore::shared();
    QList<TumblerID> picked;
    for (const TumblerID& id : all) {
        // Actions are left out because the Overview lists them in a section of their own, from
        // pinnedActions().
        if (id.isAction() || store.folded().contains(id))
            continue;
        // Headphones that are off leave the Overview but remain in their group's tab. The
        // constructor's `headphonesOn_` check rebuilds the list when this answer changes.
        if (id == TumblerID::airPods && !store.states().value(id, false))
            continue;
        picked.append(id);
    }
    return picked;
}

QList<TumblerID> HomePage::pinnedActions(const QList<TumblerID>& all)
{
    const TumblerStore& store = TumblerStore::shared();
    QList<TumblerID> picked;
    for (const TumblerID& id : all) {
        if (id.isAction() && !store.folded().contains(id))
            picked.append(id);
    }
    return picked;
}

// Applies neither the folded set nor the headphones rule, so a group's tab shows whatever all()
// lets through.
QList<TumblerID> HomePage::ids(const QList<TumblerID>& all, TumblerGroup group)
{
    QList<TumblerID> picked;
    for (const TumblerID& id : all) {
        if (id.group() == group)
            picked.append(id);
    }
    return picked;
}

// A tab that stands for a group is offered when at least one tumbler belongs to that group; a tab
// without a group is always offered. The tabs come in the order in which the enum declares them.
QList<PanelTab> HomePage::tabs(const QList<TumblerID>& all)
{
    QSet<TumblerGroup> groups;
    for (const TumblerID& id : all)
        groups.insert(id.group());
    QList<PanelTab> offered;
    const QMetaEnum tabsEnum = QMetaEnum::fromType<PanelTab>();
    for (int i = 0; i < tabsEnum.keyCount(); ++i) {
        const auto tab = PanelTab(tabsEnum.value(i));
        const auto group = tumblers::group(tab);
        if (!group || groups.contains(*group))
            offered.append(tab);
    }
    return offered;
}

PanelTab HomePage::tab(const QList<PanelTab>& tabs)
{
    const PanelTab stored = Preferences::shared().panelTab();
    // The stored tab may have lost its last tumbler. The fallback does not overwrite the
    // preference, so the tab is selected again once it is offered.
    return tabs.contains(stored) ? stored : PanelTab::overview;
}

QString HomePage::summary(const QList<TumblerID>& all)
{
    const TumblerStore& store = TumblerStore::shared();
    int counted = 0;
    int on = 0;
    for (const TumblerID& id : all) {
        // Actions and choices are neither on nor off. With three actions and five switches, two of
        // them on, the line reads "2 on  ·  3 off".
        if (id.isAction() || id.isChoice())
            continue;
        ++counted;
        if (store.states().value(id, false))
            ++on;
    }
    // Also the answer when there is nothing to count.
    if (on == 0)
        return L("everything off");
    return L("%1 on  ·  %2 off").arg(on).arg(counted - on);
}

void HomePage::throwSelected()
{
    PanelSearch& search = PanelSearch::dropdown();
    TumblerStore& store = TumblerStore::shared();
    const QList<TumblerID> results = search.results(store);
    if (!search.isActive())
        return;
    const int selection = search.selection();
    // The selection is a plain index, and the results were computed anew just above, so it is
    // checked against both ends of the list.
    if (selection < 0 || selection >= results.size())
        return;
    const TumblerID id = results[selection];
    // A tumbler that needs setup or a choice cannot simply be flipped, so its page opens instead.
    if (store.needsSetup(id) || id.isChoice())
        open_(PanelPage::tumbler(id));
    else
        store.toggle(id);
}

// The first call queues a rebuild and later ones return until it has run, so three signals in a
// row build the page once. Queuing also lets the code that sent the signal finish before widgets
// are replaced. With `this` as the context, the call is dropped if the page is destroyed first.
void HomePage::scheduleRebuild()
{
    if (rebuildQueued_)
        return;
    rebuildQueued_ = true;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before the rebuild, so a change that arrives during it can queue another.
        rebuildQueued_ = false;
        if (part_ == Part::top)
            rebuildTop();
        else
            rebuildList();
    }, Qt::QueuedConnection);
}

void HomePage::updateSummary()
{
    if (searchBar_)
        searchBar_->setSummary(summary(all()));
}

void HomePage::tabChanged()
{
    if (part_ == Part::top) {
        rebuildTop();
        return;
    }
    const PanelTab now = tab(tabs(all()));
    // The preference can change while the tab in effect does not, for instance from one tab that
    // is not offered to another; both fall back to the Overview.
    if (now == shownTab_)
        return;
    // Recorded before the search is touched, because the `textChanged` handler reads it.
    shownTab_ = now;
    PanelSearch& search = PanelSearch::dropdown();
    // A hidden page leaves the shared search alone; showEvent() sets the availability when it
    // appears.
    if (isVisible())
        search.setAvailable(now == PanelTab::overview);
    // Leaving the Overview ends the search, so that coming back shows its own content.
    if (now != PanelTab::overview)
        search.setText(QString());
    // If clearing the text has already rebuilt the list through `textChanged`, this call finds the
    // same key and returns early.
    rebuildList();
}

// Compares each part with what is shown and replaces just what differs, so a change of tab leaves
// the notice and strip in place. The column's order is notice, strip, search bar.
void HomePage::rebuildTop()
{
    const QList<TumblerID> shown = all();
    const QList<PanelTab> offered = tabs(shown);
    const PanelTab current = tab(offered);
    const bool notice = Modes::shared().recoveredNotice();

    if (notice != noticeShown_) {
        noticeShown_ = notice;
        discard(notice_);
        notice_ = nullptr;
        if (notice) {
            notice_ = new Notice(QStringLiteral("arrow.uturn.backward.circle.fill"), Theme::good(),
                                 L("A mode was still on when Tumblers quit. Everything is back the way it was."),
                                 [] {
                                     // Clears just the shared flag. The widget goes when
                                     // rebuildTop() next reads the flag as false.
                                     if (Modes::shared().recoveredNotice())
                                         Modes::shared().setRecoveredNotice(false);
                                 },
                                 this);
            column_->insertWidget(0, notice_);
        }
    }
    if (!strip_ || offered != shownTabs_) {
        shownTabs_ = offered;
        discard(strip_);
        strip_ = new TabStrip(offered, current, this);
        // Index 1 when a notice occupies the first place, otherwise 0, which puts a new strip
        // ahead of an existing search bar.
        column_->insertWidget(notice_ ? 1 : 0, strip_);
    }
    const bool overview = current == PanelTab::overview;
    if (overview && !searchBar_) {
        searchBar_ = new SearchBar(summary(shown), PanelSearch::dropdown().results(TumblerStore::shared()).size(), this);
        column_->addWidget(searchBar_);
    } else if (!overview && searchBar_) {
        discard(searchBar_);
        // Set to null at once, because updateSummary() and the `textChanged` handler test this
        // pointer before using it.
        searchBar_ = nullptr;
    }
    updateSummary();
}

void HomePage::rebuildList()
{
    const QList<TumblerID> shown = all();
    const PanelTab current = tab(tabs(shown));
    shownTab_ = current;
    PanelSearch& search = PanelSearch::dropdown();
    const bool searching = search.isActive() && current == PanelTab::overview;
    const auto layout = Preferences::shared().layout();

    // The key holds all that decides which widgets are needed. With tab 0, layout 1, pinned ids a
    // and b and no pinned action, it reads "0/1||a,b". During a search it holds no ids, so a
    // changed store refreshes the results without replacing them.
    QString key = QString::number(int(current)) + QLatin1Char('/') + QString::number(int(layout));
    QList<TumblerID> list;
    if (searching) {
        key += QStringLiteral("/search");
    } else if (current == PanelTab::actions) {
        list = actions(shown);
    } else if (current == PanelTab::overview) {
        list = pinned(shown);
        // Pinned actions are not in `list`, so without this part pinning one would leave the key,
        // and the page, unchanged.
        key += QLatin1Char('|') + keyOf(pinnedActions(shown));
    } else if (const auto group = tumblers::group(current)) {
        list = ids(shown, *group);
    }
    key += QLatin1Char('|') + keyOf(list);
    // The same content stays on screen, so its cells keep their hover and running animations. The
    // shelf flag is dropped too; otherwise some later, unrelated rebuild would spring in.
    if (key == contentKey_ && content_) {
        shelvesMoved_ = false;
        if (searching && results_)
            results_->setResults(search.results(TumblerStore::shared()));
        return;
    }
    contentKey_ = key;
    discard(content_);
    // The results belong to the content just discarded, so the pointer must not outlive it.
    results_ = nullptr;
    content_ = new QWidget(this);
    content_->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const auto openMode = [open = open_](const QUuid& id) { open(PanelPage::mode(id)); };

    if (searching) {
        results_ = new SearchResults(open_, content_);
        results_->setResults(search.results(TumblerStore::shared()));
        column->addWidget(results_);
    } else if (current == PanelTab::actions) {
        column->addWidget(switchGrid(list, open_, content_));
    } else if (current == PanelTab::modes) {
        column->addWidget(new ModesStrip(openMode, std::nullopt, content_));
    } else if (current == PanelTab::overview) {
        column->addWidget(new ModesStrip(openMode, 4, content_));
        column->addWidget(padded(new Caption(L("Switches"), QColor(77, 147, 255)), content_));
        // With nothing pinned a hint takes the place of the grid, so the heading does not stand
        // over an empty space.
        if (list.isEmpty()) {
            auto* hint = new TextView(L("Pin switches here from their tiles' menus, or in Settings › Switches."),
                                      Theme::font(12, QFont::Normal), TextView::Style::secondary, true);
            column->addWidget(padded(hint, content_));
        } else {
            column->addWidget(bigTiles(list, open_, content_));
        }
        const QList<TumblerID> pinnedActs = pinnedActions(shown);
        if (!pinnedActs.isEmpty()) {
            column->addWidget(padded(new Caption(L("Actions"), QColor(255, 159, 90)), content_));
            column->addWidget(switchGrid(pinnedActs, open_, content_));
        }
    } else {
        // What remains are the tabs that stand for a group.
        column->addWidget(bigTiles(list, open_, content_));
    }
    column_->addWidget(content_);

    // Between the tab's content and the results the list fades in; after a shelf move it springs in.
    if (isVisible() && (searching != searching_ || shelvesMoved_)) {
        // A list that is not visible, as on first construction, skips the animation and appears
        // complete.
        auto* fade = new QGraphicsOpacityEffect(content_);
        // Starts invisible, so the new content does not flash at full strength before the first
        // step.
        fade->setOpacity(0);
        content_->setGraphicsEffect(fade);
        QPointer<QWidget> faded = content_;
        // A spring can run past its target, so the value is held between 0 and 1.
        const auto apply = [fade](const QVariant& value) { fade->setOpacity(std::clamp(value.toReal(), 0.0, 1.0)); };
        // When a search starts or ends in the same rebuild as a shelf move, the quick fade wins
        // over the spring.
        QVariantAnimation* animation = searching != searching_
                                           ? Motion::easeOut(content_, "fade", 0.15, 0.0, 1.0, apply)
                                           : Motion::spring(content_, "fade", Theme::openSpring(), 0.0, 1.0, apply);
        if (animation) {
            // Taking the effect off deletes the object that `apply` writes to, so it waits for the
            // end of the animation. From then on the content is painted directly again.
            connect(animation, &QAbstractAnimation::finished, content_, [faded] {
                if (faded)
                    faded->setGraphicsEffect(nullptr);
            });
        } else {
            // Without an animation nothing would raise the opacity from 0, so the effect is
            // removed at once and the list shows.
            content_->setGraphicsEffect(nullptr);
        }
    }
    // Both are updated last, because the choice of animation above compares them with the previous
    // build.
    shelvesMoved_ = false;
    searching_ = searching;
}

void HomePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The search is available while a list is visible and on the Overview. tabChanged() keeps this
    // up to date while the page shows, and hideEvent() withdraws it.
    if (part_ == Part::list)
        PanelSearch::dropdown().setAvailable(shownTab_ == PanelTab::overview);
}

void HomePage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (part_ == Part::list)
        PanelSearch::dropdown().setAvailable(false);
}

} // namespace tumblers
