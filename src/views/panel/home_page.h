#pragma once

#include "views/panel/panel_page.h"

#include <QWidget>

#include <functional>

namespace tumblers {

// The panel's home page, in two parts: the fixed top above the scrolling area and the list inside it.
// The tabs, search and tumbler lists come with the home page; until then both parts are empty.
class HomePage : public QWidget {
    Q_OBJECT
public:
    enum class Part { top, list };

    HomePage(Part part, std::function<void(const PanelPage&)> open, QWidget* parent = nullptr);
    Part part() const { return part_; }

private:
    Part part_;
    std::function<void(const PanelPage&)> open_;
};

} // namespace tumblers
