#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tumblers {

// The bar above a tumbler's or a mode's page: a back button, a left chevron with the app's name,
// under a capsule while hovered. Escape that reaches its window unclaimed goes back too.
class PageHeader : public QWidget {
    Q_OBJECT
public:
    explicit PageHeader(std::function<void()> back, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> back_;
    QPointer<QWidget> watched_;
};

} // namespace tumblers
