/*
 * Changes how Finder arranges the desktop icons, a value nested two dictionaries deep in its
 * preferences. sort() reads the outer dictionary, edits copies, writes the whole back and only
 * then restarts Finder.
 */
#include "system/preferences/desktop_sort.h"

#include "system/preferences/prefs.h"
#include "support/raw_value.h"
#include "system/apps/restart.h"

#include <QVariantMap>

namespace tumblers::DesktopSort {

QString rawValue(Order order)
{
    return tumblers::rawValue(order);
}

std::optional<Order> orderFromRaw(const QString& raw)
{
    return tumblers::fromRaw<Order>(raw);
}

QList<Order> allOrders()
{
    return tumblers::allCases<Order>();
}

QCoro::Task<> sort(Order order)
{
    const QString finder = QStringLiteral("com.apple.finder");
    const QString viewKey = QStringLiteral("DesktopViewSettings");
    const QString iconKey = QStringLiteral("IconViewSettings");
    // A missing or mistyped value becomes an empty map, so both levels are built from nothing if
    // need be.
    const auto dictionary = [](const QVariant& value) {
        return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
    };

    QVariantMap settings = dictionary(Prefs::get(viewKey, finder));
    QVariantMap icons = dictionary(settings.value(iconKey));
    icons.insert(QStringLiteral("arrangeBy"), rawValue(order));
    // `icons` is a copy, so without this insert the change would be lost.
    settings.insert(iconKey, icons);
    Prefs::set(viewKey, settings, finder);

    co_await Restart::app(QStringLiteral("Finder"));
}

} // namespace tumblers::DesktopSort
