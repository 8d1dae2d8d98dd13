#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

namespace tumblers::Accessibility {

// Gives a painted widget the role and value that assistive technology reads; its name is its
// accessibleName.
void describe(QWidget* widget, QAccessible::Role role, const QString& value = {});
void setValue(QWidget* widget, const QString& value);

} // namespace tumblers::Accessibility
