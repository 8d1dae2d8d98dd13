#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tumblers::DesktopSort {
Q_NAMESPACE

// How Finder arranges the desktop icons; the raw value is also the value Finder stores.
enum class Order { name, kind, dateAdded, dateModified, size, tag };
Q_ENUM_NS(Order)

QString rawValue(Order order);
std::optional<Order> orderFromRaw(const QString& raw);
QList<Order> allOrders();

// Sets "arrangeBy" of the desktop's icon view in Finder's "DesktopViewSettings", keeping every other
// entry, then restarts Finder and returns when it is back. Never throws.
QCoro::Task<> sort(Order order);

} // namespace tumblers::DesktopSort
