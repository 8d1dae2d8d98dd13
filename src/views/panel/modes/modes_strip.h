#pragma once

#include <QList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

namespace tumblers {

class ModeHero;
class ModeTile;

// The home page's block of the user's modes: with none, a "Modes" caption with a new-mode button and a
// "New Mode…" pill; with one, that mode's hero alone; with more, the caption and the modes as tiles in
// two columns (the first `limit` of them when given). Rebuilds when the list of modes changes; the
// hero and the tiles follow their modes' runs themselves.
class ModesStrip : public QWidget {
    Q_OBJECT
public:
    ModesStrip(std::function<void(const QUuid&)> open, std::optional<int> limit, QWidget* parent = nullptr);

    ModeHero* hero() const { return hero_; }
    const QList<ModeTile*>& tiles() const { return tiles_; }
    // The header's new-mode button and the "New Mode…" pill; none where not shown.
    QWidget* plusButton() const { return plus_; }
    QWidget* newModePill() const { return pill_; }

private:
    void rebuild();

    std::function<void(const QUuid&)> open_;
    std::optional<int> limit_;
    ModeHero* hero_ = nullptr;
    QList<ModeTile*> tiles_;
    QWidget* plus_ = nullptr;
    QWidget* pill_ = nullptr;
    bool built_ = false;
    QList<QUuid> shownIDs_;
};

} // namespace tumblers
