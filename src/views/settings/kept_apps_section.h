#pragma once

#include "views/settings/shelf_grid.h"

#include <QIcon>
#include <QObject>

namespace tumblers {

class GroupedForm;
class SettingsButton;

// An app on a kept-apps shelf: its icon over its name.
class AppTile : public ShelfTile {
    Q_OBJECT
public:
    AppTile(const QString& id, const QString& name, const QIcon& icon, bool kept, QWidget* parent = nullptr);
    QString name() const { return name_; }
    // The menu of the tile: one button per shelf, its own disabled.
    QMenu* makeMenu(QWidget* parent) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    // The user chose a shelf from the menu: kept or not.
    void moveRequested(const QString& id, bool kept) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString name_;
    QIcon icon_;
    bool kept_;
};

// The two shelves of the apps "Hide Other Apps" keeps and hides, added to the Switches pane's form.
// They follow the kept list and every app's launch and quit.
class KeptAppsSection : public QObject {
    Q_OBJECT
public:
    enum class Shelf { kept, hidden };

    explicit KeptAppsSection(GroupedForm* form);
    ShelfGrid* shelf(Shelf shelf) const { return shelf == Shelf::kept ? kept_ : hides_; }
    SettingsButton* addButton() const { return add_; }
    // Lines dropped on a shelf, or chosen from a tile's menu: kept, or taken out of the list.
    void move(const QStringList& ids, Shelf shelf);
    // Runs the open panel for applications and keeps each chosen app.
    void choose();

private:
    void rebuild();

    ShelfGrid* kept_;
    ShelfGrid* hides_;
    SettingsButton* add_;
};

} // namespace tumblers
