#pragma once

#include "model/app/panel_tab.h"
#include "model/catalog/tumbler_id.h"
#include "views/panel/panel_page.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace tumblers {

class SearchBar;
class SearchResults;
class TabStrip;

// The panel's home page, in two parts: the fixed top above the scrolling area (a notice, the tab strip
// and, on the Overview, the search bar) and the list inside it (the selected tab's tumblers, or the
// search results).
class HomePage : public QWidget {
    Q_OBJECT
public:
    enum class Part { top, list };

    HomePage(Part part, std::function<void(const PanelPage&)> open, QWidget* parent = nullptr);
    ~HomePage() override;
    Part part() const { return part_; }

    // The panel's tumblers in display order: available and not hidden.
    static QList<TumblerID> all();
    // The built-in one-shot actions of all().
    static QList<TumblerID> actions(const QList<TumblerID>& all);
    // The switches on the first shelf (headphones only while on).
    static QList<TumblerID> pinned(const QList<TumblerID>& all);
    // The actions on the first shelf, user-defined ones included.
    static QList<TumblerID> pinnedActions(const QList<TumblerID>& all);
    static QList<TumblerID> ids(const QList<TumblerID>& all, TumblerGroup group);
    // The tabs offered: the Overview, the modes, and each tab whose group has tumblers.
    static QList<PanelTab> tabs(const QList<TumblerID>& all);
    // The stored tab when it is offered, else the Overview.
    static PanelTab tab(const QList<PanelTab>& tabs);
    // "2 on  ·  3 off", or "everything off".
    static QString summary(const QList<TumblerID>& all);

    // Acts on the highlighted search result: its page when it needs setting up or picks a value,
    // else a toggle. Nothing without an active search or a result at the highlight.
    void throwSelected();

    TabStrip* tabStrip() const { return strip_; }
    SearchBar* searchBar() const { return searchBar_; }
    SearchResults* searchResults() const { return results_; }
    // The widget the list part shows now.
    QWidget* content() const { return content_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuildTop();
    void rebuildList();
    void scheduleRebuild();
    void tabChanged();
    void updateSummary();

    Part part_;
    std::function<void(const PanelPage&)> open_;
    QVBoxLayout* column_;
    bool headphonesOn_;
    bool rebuildQueued_ = false;

    // Top part.
    QList<PanelTab> shownTabs_;
    bool noticeShown_ = false;
    QWidget* notice_ = nullptr;
    TabStrip* strip_ = nullptr;
    SearchBar* searchBar_ = nullptr;

    // List part.
    PanelTab shownTab_ = PanelTab::overview;
    QString contentKey_;
    QWidget* content_ = nullptr;
    SearchResults* results_ = nullptr;
    bool searching_ = false;
    bool shelvesMoved_ = false;
};

} // namespace tumblers
