#pragma once

#include "views/palette/palette_groups.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedLayout;
class QHBoxLayout;

namespace tumblers {

class Caption;
class Modes;
class PaletteModel;
class PaletteRow;
class PanelSearch;
class Preferences;
class SearchPrompt;
class TumblerStore;

// The command palette's content: a search field over the grouped list of entries and a footer that
// names what Return and Command-Return do. Keys and clicks become a selection and an action. Changes
// of the query, the store, the modes, the preferences and the model are gathered into one rebuild per
// turn of the event loop.
class PaletteView : public QWidget {
    Q_OBJECT
public:
    using Item = PaletteItem;
    using Group = PaletteGroup;

    static constexpr int width = 560;
    static constexpr int headerHeight = 54;
    static constexpr int footerHeight = 38;
    static constexpr int maxListHeight = 428;
    static constexpr qreal cornerRadius = 22;

    PaletteView(TumblerStore& store, Modes& modes, Preferences& preferences, PanelSearch& search,
                PaletteModel& model, QWidget* parent = nullptr);

    // The groups for the state now.
    QList<Group> groups() const;
    // The entries as last built, one group after another.
    const QList<Item>& items() const { return items_; }

    // Performs the selected entry of `items`; nothing when none is selected.
    void throwSelected(const QList<Item>& items, bool options);
    // Closes the palette, then performs the entry; `options` is the Command variant.
    static void throwItem(const Item& item, bool options);

    // Builds the groups and rows for the state now, at once.
    void rebuild();

    QLineEdit* field() const { return field_; }
    SearchPrompt* prompt() const { return prompt_; }
    QAbstractButton* clearButton() const { return clear_; }
    QScrollArea* list() const { return scroll_; }
    QLabel* emptyText() const { return empty_; }
    // The rows built so far (rows are made when they scroll into view), by their index.
    QList<PaletteRow*> rows() const;
    PaletteRow* row(int index) const { return rows_.value(index); }
    // The titles and keys of the footer's hints, in order.
    QList<QPair<QString, QStringList>> hints() const { return shownHints_; }
    int listHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class ListCanvas;

    void scheduleRebuild();
    void applyEnvironment();
    void layoutList();
    void buildVisibleRows();
    void followSelection();
    void updateHeader();
    void updateHints();
    QRect rowRect(int index) const;
    int indexOf(const Item& item) const;

    TumblerStore& store_;
    Modes& modes_;
    Preferences& preferences_;
    PanelSearch& search_;
    PaletteModel& model_;

    QList<Group> groups_;
    QList<Item> items_;
    bool rebuildQueued_ = false;

    QLineEdit* field_;
    SearchPrompt* prompt_;
    QAbstractButton* clear_;
    QWidget* body_;
    QStackedLayout* bodyStack_;
    QLabel* empty_;
    QScrollArea* scroll_;
    ListCanvas* canvas_;
    QList<QPointer<Caption>> captions_;
    QHash<int, PaletteRow*> rows_;
    // Where each group begins in the list, in points from its top.
    QList<int> groupTops_;
    QHBoxLayout* hintRow_;
    QWidget* hintBox_;
    QList<QPair<QString, QStringList>> shownHints_;
};

} // namespace tumblers
