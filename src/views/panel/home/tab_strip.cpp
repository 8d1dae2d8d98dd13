/*
 * Shows a row of tab buttons and keeps it in step with the tab stored in the preferences. A click
 * goes through select, which stores the tab and then calls showSelection; a change signalled by
 * the preferences reaches showSelection too, so whichever comes first moves the selection and the
 * other finds nothing to do. The strip decides which tab is selected and which is hovered, and
 * passes this to its buttons, which keep flags and a fill fraction for painting. A small
 * accessibility class presents each button as a page tab.
 */
#include "views/panel/home/tab_strip.h"

#include "model/app/preferences.h"
#include "views/kit/card_surface.h"
#include "views/kit/glyphs.h"
#include "views/kit/motion.h"
#include "views/kit/pointer_hover.h"
#include "views/kit/shapes.h"
#include "views/kit/theme.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>

namespace tumblers {

namespace {
// A tab as assistive technology reads it: its name, the page-tab role and whether it is selected.
class TabAccessible : public QAccessibleWidget {
public:
    explicit TabAccessible(TabButton* button) : QAccessibleWidget(button, QAccessible::PageTab) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = static_cast<TabButton*>(widget())->isSelected();
        return state;
    }

    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == QAccessibleActionInterface::pressAction())
            static_cast<TabButton*>(widget())->click();
    }
};

QAccessibleInterface* tabFactory(const QString& className, QObject* object)
{
    // Qt asks with the name of the object's class, namespace included, so the cast below holds
    // once the name matches. Null leaves other classes to the remaining factories.
    if (className == QLatin1String("tumblers::TabButton"))
        return new TabAccessible(static_cast<TabButton*>(object));
    return nullptr;
}
} // namespace

TabButton::TabButton(PanelTab tab, QWidget* parent) : QAbstractButton(parent), tab_(tab)
{
    // The static initialiser runs once, with the first button, so the factory is not installed
    // again for each tab.
    static const bool installed = [] {
        QAccessible::installFactory(tabFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setToolTip(name(tab));
    setAccessibleName(name(tab));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(30);
}

QSize TabButton::sizeHint() const
{
    return {32, 30};
}

QSize TabButton::minimumSizeHint() const
{
    return {20, 30};
}

void TabButton::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    QAccessibleEvent event(this, QAccessible::StateChanged);
    QAccessible::updateAccessibility(&event);
    update();
}

void TabButton::setHot(bool hot)
{
    if (hot_ == hot)
        return;
    hot_ = hot;
    update();
}

void TabButton::setFill(qreal fill)
{
    fill_ = fill;
    update();
}

void TabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Environment::isDark(this);
    // 1 pt on each side, so that neighbouring highlights keep a 2 pt gap.
    const QRectF box = QRectF(rect()).adjusted(1, 0, -1, 0);
    const QPainterPath shape = continuousRect(box, 9);
    const bool hot = hot_ && !selected_;
    if (hot)
        painter.fillPath(shape, Theme::primary(dark, 0.10));
    if (fill_ > 0) {
        QColor tint = tumblers::tint(tab_);
        tint.setAlphaF(float(std::clamp(fill_, 0.0, 1.0)));
        painter.fillPath(shape, tint);
    }
    QColor ink = selected_ ? QColor(Qt::white) : Theme::primary(dark, hot ? 0.95 : 0.55);
    // The selected flag changes at once while the fill grows over time, so the white of the icon
    // follows the fill: its alpha is 0.55 at fill 0, 0.775 at 0.5 and 1 when full.
    if (selected_ && fill_ < 1)
        ink = QColor::fromRgbF(1, 1, 1, float(0.55 + 0.45 * std::clamp(fill_, 0.0, 1.0)));
    Glyphs::paint(painter, QRectF(box.center() - QPointF(8.5, 8.5), QSizeF(17, 17)), symbol(tab_), ink, 0.55);
}

TabStrip::TabStrip(const QList<PanelTab>& tabs, PanelTab selection, QWidget* parent)
    : QWidget(parent), selection_(selection)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(0);
    for (const PanelTab tab : tabs) {
        auto* button = new TabButton(tab, this);
        button->setSelected(tab == selection);
        button->setFill(tab == selection ? 1 : 0);
        PointerHover::install(button, Qt::PointingHandCursor, [this, tab](bool inside) {
            if (inside)
                setHovered(tab);
            else if (hovered_ == tab) // a late leave of one tab keeps its neighbour lit
                setHovered(std::nullopt);
        });
        connect(button, &QAbstractButton::clicked, this, [this, tab] { select(tab); });
        row->addWidget(button, 1);
        buttons_.append(button);
    }
    connect(&Preferences::shared(), &Preferences::panelTabChanged, this,
            [this] { showSelection(Preferences::shared().panelTab(), true); });
}

TabButton* TabStrip::button(PanelTab tab) const
{
    for (TabButton* button : buttons_) {
        if (button->tab() == tab)
            return button;
    }
    return nullptr;
}

void TabStrip::select(PanelTab tab)
{
    Preferences::shared().setPanelTab(tab);
    showSelection(tab, true);
}

void TabStrip::showSelection(PanelTab tab, bool animated)
{
    if (tab == selection_)
        return;
    // The old button must be looked up before selection_ changes. Either pointer is null when the
    // strip has no button for that tab, hence the checks in apply.
    TabButton* from = button(selection_);
    TabButton* to = button(tab);
    selection_ = tab;
    for (TabButton* button : std::as_const(buttons_))
        button->setSelected(button->tab() == tab);
    // Being hot depends on the selection as well, so it is worked out again: a hovered tab that
    // has just been selected drops its hover highlight.
    if (hovered_)
        setHovered(hovered_);
    // One progress value drives both fills in opposite directions: at 0.25 the old tab stands at
    // 0.75 and the new one at 0.25. The clamps keep a spring that overshoots 1 within range.
    const auto apply = [from, to](const QVariant& value) {
        const qreal p = value.toReal();
        if (from)
            from->setFill(1 - std::clamp(p, 0.0, 1.0));
        if (to)
            to->setFill(std::clamp(p, 0.0, 1.0));
    };
    // Without animation, or when spring returns false, the fills go straight to their end values.
    if (!animated || !Motion::spring(this, "selection", Spring{0.18, 0.85}, 0.0, 1.0, apply))
        apply(1.0);
}

void TabStrip::setHovered(std::optional<PanelTab> tab)
{
    hovered_ = tab;
    for (TabButton* button : std::as_const(buttons_))
        button->setHot(tab == button->tab() && button->tab() != selection_);
}

void TabStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCardSurface(painter, rect(), 14, false, this);
}

} // namespace tumblers
