#pragma once

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

namespace tumblers {

// The home page's block of the user's modes: a "Modes" caption with a new-mode button, then a
// "New Mode…" pill when there is none, or the modes as simple tiles (a click starts or stops one).
// The hero, the mode tiles' marks and status come with the modes strip
// of the panel's modes.
class ModesStrip : public QWidget {
    Q_OBJECT
public:
    ModesStrip(std::function<void(const QUuid&)> open, std::optional<int> limit, QWidget* parent = nullptr);

private:
    void rebuild();

    std::function<void(const QUuid&)> open_;
    std::optional<int> limit_;
};

} // namespace tumblers
