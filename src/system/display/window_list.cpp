/*
 * Answers two questions from the window server's front-to-back list: which app owns the front-most
 * ordinary window, and which windows form the front-most run of one process. Both fetch the list
 * anew, walk it in order and skip entries outside layer 0. Entries are untyped maps, so values are
 * tested for their type before they are used.
 */
#include "system/display/window_list.h"

#include "platform/screens/screens.h"
#include "support/variant_number.h"

#include <limits>

namespace tumblers {

namespace key = platform::windowKey;

namespace {

bool isNumber(const QVariant& value)
{
    return isPlatformInteger(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// An integer that fits 32 bits.
std::optional<qint32> int32Value(const QVariant& value)
{
    if (!isPlatformInteger(value))
        return std::nullopt;
    bool ok = false;
    const qlonglong wide = value.toLongLong(&ok);
    if (!ok || wide < std::numeric_limits<qint32>::min() || wide > std::numeric_limits<qint32>::max())
        return std::nullopt;
    // toLongLong() turns an unsigned value above the signed 64-bit range negative: 2^64 - 1
    // becomes -1 and would pass the range test above, so the unsigned value is compared as well.
    if (value.typeId() == QMetaType::ULongLong && value.toULongLong() > quint64(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(wide);
}

bool isLayerZero(const QVariantMap& window)
{
    // The type test matters because a missing layer would also convert to 0 and pass for an
    // ordinary window.
    const QVariant layer = window.value(QLatin1String(key::layer));
    return isPlatformInteger(layer) && layer.toLongLong() == 0;
}

std::optional<QVariantList> windows()
{
    return platform::WindowServer::windowsOnScreen(true);
}

} // namespace

std::optional<platform::RunningApp>
WindowList::topOwner(const std::function<bool(const platform::RunningApp&)>& accept)
{
    const auto list = windows();
    if (!list)
        return std::nullopt;
    const auto& workspace = platform::Workspace::shared();
    const qint32 ownPID = workspace.currentApp().pid;
    for (const QVariant& entry : *list) {
        const QVariantMap window = entry.toMap();
        if (!isLayerZero(window))
            continue;
        const QVariant alpha = window.value(QLatin1String(key::alpha));
        // A window without a numeric alpha counts as visible; the negated comparison also drops
        // NaN.
        if (isNumber(alpha) && !(alpha.toDouble() > 0))
            continue;
        const QVariant bounds = window.value(QLatin1String(key::bounds));
        if (bounds.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariant width = bounds.toMap().value(QStringLiteral("Width"));
        const QVariant height = bounds.toMap().value(QStringLiteral("Height"));
        // The comparisons are negated so that NaN is rejected too. 120 × 120 passes, 119.5 × 400
        // does not.
        if (!isNumber(width) || !isNumber(height) || !(width.toDouble() >= 120) || !(height.toDouble() >= 120))
            continue;
        const auto pid = int32Value(window.value(QLatin1String(key::ownerPID)));
        if (!pid)
            continue;
        const auto app = workspace.app(*pid);
        if (!app || app->pid == ownPID || app->policy != platform::ActivationPolicy::regular)
            continue;
        // A refusal moves on to the next window, which may belong to the same app, so accept can
        // be asked about one app more than once.
        if (accept(*app))
            return app;
    }
    return std::nullopt;
}

QList<qint64> WindowList::topRun(qint32 pid, qint32 other)
{
    QList<qint64> numbers;
    const auto list = windows();
    if (!list)
        return numbers;
    for (const QVariant& entry : *list) {
        const QVariantMap window = entry.toMap();
        if (!isLayerZero(window))
            continue;
        const auto owner = int32Value(window.value(QLatin1String(key::ownerPID)));
        if (owner && *owner == pid) {
            const QVariant number = window.value(QLatin1String(key::number));
            // A window without an integer number is kept as 0, so it still counts as part of the
            // run.
            numbers.append(isPlatformInteger(number) ? number.toLongLong() : 0);
        } else if (owner && *owner == other) {
            continue;
        } else if (!numbers.isEmpty()) {
            // Foreign windows are passed over until the first match; after it, the next one ends
            // the run. With pid 7 and other 9, the owners 3, 7, 9, 7, 4, 7 give the second and
            // fourth windows.
            break;
        }
    }
    return numbers;
}

} // namespace tumblers
