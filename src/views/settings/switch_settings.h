#pragma once

#include "model/catalog/tumbler_group.h"
#include "model/catalog/tumbler_id.h"
#include "views/settings/shelf_grid.h"

#include <QWidget>

#include <optional>

namespace tumblers {

class GroupedForm;
class KeptAppsSection;

// A tumbler on a Switches shelf: its badge and tile title, dimmed when this Mac lacks it.
class SwitchTile : public ShelfTile {
    Q_OBJECT
public:
    SwitchTile(const TumblerID& id, QWidget* parent = nullptr);
    const TumblerID& id() const { return id_; }
    bool isAvailable() const { return available_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TumblerID id_;
    bool available_;
};

// The Switches pane: the dropdown's three shelves, sorted by dragging tiles or through their menus,
// then the apps that Hide Other Apps keeps.
class SwitchSettings : public QWidget {
    Q_OBJECT
public:
    explicit SwitchSettings(QWidget* parent = nullptr);

    GroupedForm* form() const { return form_; }
    ShelfGrid* shelf(TumblerShelf shelf) const;
    KeptAppsSection* keptApps() const { return kept_; }
    // A drop of lines on a shelf, before a tile's tumbler or on the free area: each line that names a
    // tumbler moves, in order.
    void drop(TumblerShelf shelf, const QStringList& lines, const std::optional<TumblerID>& before);

private:
    void move(const TumblerID& id, TumblerShelf shelf, const std::optional<TumblerID>& before);
    void rebuild();

    GroupedForm* form_;
    QList<ShelfGrid*> shelves_;
    KeptAppsSection* kept_;
};

} // namespace tumblers
