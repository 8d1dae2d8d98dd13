#pragma once

#include "model/app/panel_tab.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <optional>

namespace tumblers {

// One tab of the strip: the tab's icon, filled with its tint while selected and faintly while hovered.
class TabButton : public QAbstractButton {
    Q_OBJECT
public:
    TabButton(PanelTab tab, QWidget* parent = nullptr);
    PanelTab tab() const { return tab_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setHot(bool hot);
    bool isHot() const { return hot_; }
    // 0 to 1 while the selection fill grows or fades.
    void setFill(qreal fill);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelTab tab_;
    bool selected_ = false;
    bool hot_ = false;
    qreal fill_ = 0;
};

// The row of icon buttons at the top of the home page that picks the tab; the choice is stored in the
// preferences, so the panel reopens on it.
class TabStrip : public QWidget {
    Q_OBJECT
public:
    TabStrip(const QList<PanelTab>& tabs, PanelTab selection, QWidget* parent = nullptr);

    QList<TabButton*> buttons() const { return buttons_; }
    TabButton* button(PanelTab tab) const;
    PanelTab selection() const { return selection_; }
    // Selects a tab as a click does: stored in the preferences.
    void select(PanelTab tab);
    std::optional<PanelTab> hovered() const { return hovered_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(std::optional<PanelTab> tab);
    void showSelection(PanelTab tab, bool animated);

    QList<TabButton*> buttons_;
    PanelTab selection_;
    std::optional<PanelTab> hovered_;
};

} // namespace tumblers
