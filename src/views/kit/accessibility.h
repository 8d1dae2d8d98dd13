#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

namespace tumblers::Accessibility {

// Gives a painted widget the role and value that assistive technology reads; its name is its
// accessibleName.
void describe(QWidget* widget, QAccessible::Role role, const QString& value = {});
void setValue(QWidget* widget, const QString& value);
// Marks a described widget as a selectable element, selected or not.
void setSelected(QWidget* widget, bool selected);

} // namespace tumblers::Accessibility
