#pragma once

#include "views/kit/buttons.h"

#include <QColor>
#include <QString>

#include <optional>

namespace tumblers {

class IconBadge;

// A row of the settings sidebar: the section's badge, lit while selected, its title and an optional
// detail line; a rounded ground in the tint while selected, a faint one while hovered.
class SidebarRow : public KitButton {
    Q_OBJECT
public:
    SidebarRow(const QString& title, const std::optional<QString>& detail, const QString& symbol, const QColor& tint,
               bool isSelected, QWidget* parent = nullptr);
    QString title() const { return title_; }
    std::optional<QString> detail() const { return detail_; }
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    std::optional<QString> detail_;
    QString symbol_;
    QColor tint_;
    bool selected_;
};

} // namespace tumblers
