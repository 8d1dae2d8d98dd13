#pragma once

#include <QAccessible>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QWidget;

namespace tumblers::Accessibility {

// Gives a painted widget the role and value that assistive technology reads; its name is its
// accessibleName.
void describe(QWidget* widget, QAccessible::Role role, const QString& value = {});
void setValue(QWidget* widget, const QString& value);
// Keeps a widget out of assistive technology's reach: a picture that says nothing of its own.
void hide(QWidget* widget);
// Makes a described widget one element: its children are left out.
void combine(QWidget* widget);
// Gives a described widget assistive technology's increment and decrement actions.
void adjustable(QWidget* widget, std::function<void()> increment, std::function<void()> decrement);
// A named action for assistive technology and what it does.
using NamedAction = QPair<QString, std::function<void()>>;
// Gives a widget named actions besides its own, asked for each time assistive technology reads them
// (so an action that cannot act now can be left out). A widget not described yet is described with
// `role`; a button keeps its press action.
void setActions(QWidget* widget, QAccessible::Role role, std::function<QList<NamedAction>()> actions);
// Marks a described widget as a selectable element, selected or not.
void setSelected(QWidget* widget, bool selected);

} // namespace tumblers::Accessibility
