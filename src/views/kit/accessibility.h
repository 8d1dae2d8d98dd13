#pragma once

#include <QAccessible>
#include <QString>

#include <functional>

class QWidget;

namespace tumblers::Accessibility {

// Gives a painted widget the role and value that assistive technology reads; its name is its
// accessibleName.
void describe(QWidget* widget, QAccessible::Role role, const QString& value = {});
void setValue(QWidget* widget, const QString& value);
// Makes a described widget one element: its children are left out.
void combine(QWidget* widget);
// Gives a described widget assistive technology's increment and decrement actions.
void adjustable(QWidget* widget, std::function<void()> increment, std::function<void()> decrement);
// Marks a described widget as a selectable element, selected or not.
void setSelected(QWidget* widget, bool selected);

} // namespace tumblers::Accessibility
