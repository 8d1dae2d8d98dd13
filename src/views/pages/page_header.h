#pragma once

#include <QWidget>

#include <functional>

namespace tumblers {

// The bar above a tumbler's or a mode's page: a back button, a left chevron with the app's name.
class PageHeader : public QWidget {
    Q_OBJECT
public:
    explicit PageHeader(std::function<void()> back, QWidget* parent = nullptr);
};

} // namespace tumblers
