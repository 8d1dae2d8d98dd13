#include "views/panel/home_page.h"

#include <QVBoxLayout>

namespace tumblers {

HomePage::HomePage(Part part, std::function<void(const PanelPage&)> open, QWidget* parent)
    : QWidget(parent), part_(part), open_(std::move(open))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
}

} // namespace tumblers
