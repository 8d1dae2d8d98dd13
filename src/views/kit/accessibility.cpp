/*
 * Gives painted widgets a role, value, state and actions for assistive technology. The free
 * functions store what they are told on the widget itself, as dynamic properties or as named child
 * objects, so it goes away with the widget. Described reads it back when asked, and factory makes
 * a Described for widgets that have a role property. The first describe call installs that
 * factory, directly or through hide or setActions. Qt caches interfaces, so one made too early is
 * dropped, and the next query makes a fitting one.
 */
#include "views/kit/accessibility.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QWidget>

namespace tumblers::Accessibility {

namespace {
// A valid role property is what marks a widget as described; the other properties have no effect
// without it, since Described alone reads them.
const char* const roleProperty = "tumblers.accessibleRole";
const char* const valueProperty = "tumblers.accessibleValue";
const char* const combinedProperty = "tumblers.accessibleCombined";
const char* const hiddenProperty = "tumblers.accessibleHidden";

// The actions of an adjustable widget, kept as its child.
class Adjustments : public QObject {
public:
    Adjustments(QWidget* widget, std::function<void()> increment, std::function<void()> decrement)
        : QObject(widget), increment(std::move(increment)), decrement(std::move(decrement))
    {
        // This name is the key adjustmentsOf looks up, so the two strings must stay equal.
        setObjectName(QStringLiteral("tumblers.accessibleAdjustments"));
    }
    std::function<void()> increment;
    std::function<void()> decrement;
};

Adjustments* adjustmentsOf(QWidget* widget)
{
    // Found by name: the class has no meta-object of its own for a cast to tell it apart.
    return dynamic_cast<Adjustments*>(
        widget->findChild<QObject*>(QStringLiteral("tumblers.accessibleAdjustments"), Qt::FindDirectChildrenOnly));
}

const char* const selectedProperty = "tumblers.accessibleSelected";

// The named actions of a widget, kept as its child.
class Actions : public QObject {
public:
    Actions(QWidget* widget, std::function<QList<NamedAction>()> actions)
        : QObject(widget), actions(std::move(actions))
    {
        setObjectName(QStringLiteral("tumblers.accessibleActions"));
    }
    std::function<QList<NamedAction>()> actions;
};

Actions* actionsOf(QWidget* widget)
{
    return dynamic_cast<Actions*>(
        widget->findChild<QObject*>(QStringLiteral("tumblers.accessibleActions"), Qt::FindDirectChildrenOnly));
}

class Described : public QAccessibleWidget {
public:
    // The role is fixed when the interface is made, while value, state and actions are read
    // afresh; that is why describe drops an interface whose role differs.
    explicit Described(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Role(widget->property(roleProperty).toInt()))
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return widget()->property(valueProperty).toString();
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override
    {
        // Must agree with child() below: a combined widget reports no children and hands none out.
        return widget()->property(combinedProperty).toBool() ? 0 : QAccessibleWidget::childCount();
    }

    QAccessibleInterface* child(int index) const override
    {
        return widget()->property(combinedProperty).toBool() ? nullptr : QAccessibleWidget::child(index);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (adjustmentsOf(widget()))
            names << increaseAction() << decreaseAction();
        if (Actions* named = actionsOf(widget())) {
            // The plain widget interface lists no press action, unlike Qt's own button interface
            // that this one replaces, so a button gets it back here.
            if (qobject_cast<QAbstractButton*>(widget()) && !names.contains(pressAction()))
                names.prepend(pressAction());
            for (const NamedAction& action : named->actions())
                names << action.first;
        }
        return names;
    }

    // Tries the adjustments, then a button's press, then the named actions, and leaves the rest to
    // Qt. The named list is asked for again here, so an action withdrawn since the names were read
    // no longer runs; of two with the same name, the first one runs.
    void doAction(const QString& name) override
    {
        if (Adjustments* adjust = adjustmentsOf(widget())) {
            if (name == increaseAction()) {
                adjust->increment();
                return;
            }
            if (name == decreaseAction()) {
                adjust->decrement();
                return;
            }
        }
        if (Actions* named = actionsOf(widget())) {
            auto* button = qobject_cast<QAbstractButton*>(widget());
            if (button && name == pressAction()) {
                button->click();
                return;
            }
            for (const NamedAction& action : named->actions()) {
                if (action.first == name) {
                    action.second();
                    return;
                }
            }
        }
        QAccessibleWidget::doAction(name);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (widget()->property(hiddenProperty).toBool())
            state.invisible = true;
        const QVariant selected = widget()->property(selectedProperty);
        // An unset property means setSelected was never called, and the widget is then not
        // reported as selectable at all; a stored false reports selectable but not selected.
        if (selected.isValid()) {
            state.selectable = true;
            state.selected = selected.toBool();
        }
        return state;
    }
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(roleProperty).isValid())
        return new Described(widget);
    // Null means this factory has no interface to offer, and Qt goes on to its other ones.
    return nullptr;
}
} // namespace

void describe(QWidget* widget, QAccessible::Role role, const QString& value)
{
    // A static initializer runs once, so repeated calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(roleProperty, int(role));
    // The value is overwritten even when the caller gives none, so setValue has to come after
    // describe, not before.
    widget->setProperty(valueProperty, value);
    // An interface made before (setting the name makes one) still has the old role: drop it.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget); made && made->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void hide(QWidget* widget)
{
    // This flag becomes the invisible state. The name is emptied as well, the role is set to none,
    // and combining leaves the children out with their parent.
    widget->setProperty(hiddenProperty, true);
    widget->setAccessibleName(QString());
    describe(widget, QAccessible::NoRole);
    combine(widget);
}

void combine(QWidget* widget)
{
    widget->setProperty(combinedProperty, true);
}

void adjustable(QWidget* widget, std::function<void()> increment, std::function<void()> decrement)
{
    // The old child goes first, as a second one with the same name would make the lookup
    // ambiguous.
    delete adjustmentsOf(widget);
    new Adjustments(widget, std::move(increment), std::move(decrement));
}

void setActions(QWidget* widget, QAccessible::Role role, std::function<QList<NamedAction>()> actions)
{
    delete actionsOf(widget);
    new Actions(widget, std::move(actions));
    // A role set earlier wins over the one passed here.
    if (!widget->property(roleProperty).isValid())
        describe(widget, role);
    // An interface made before of another kind (a plain button's) would not offer them: drop it.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget); made && !dynamic_cast<Described*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void setValue(QWidget* widget, const QString& value)
{
    // An unchanged value raises no event. An unset property reads as an empty string, so setting
    // an empty value first is silent too.
    if (widget->property(valueProperty).toString() == value)
        return;
    widget->setProperty(valueProperty, value);
    // Sent after the property is stored, because a listener may query the value in answer to the
    // event.
    QAccessibleValueChangeEvent event(widget, value);
    QAccessible::updateAccessibility(&event);
}

} // namespace tumblers::Accessibility

namespace tumblers::Accessibility {

void setSelected(QWidget* widget, bool selected)
{
    const QVariant before = widget->property(selectedProperty);
    // The validity check lets a first call with false through: it makes the widget selectable,
    // which is news even though nothing was selected before.
    if (before.isValid() && before.toBool() == selected)
        return;
    widget->setProperty(selectedProperty, selected);
    QAccessible::State changed;
    // This state is a mask of what changed, not the new value, so it is true for deselecting as
    // well; the new value is read from the property.
    changed.selected = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace tumblers::Accessibility
