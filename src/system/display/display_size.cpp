/*
 * Lists the desktop modes of a display, switches the main display to a wanted size and later
 * undoes that. modes() supplies the sorted list that available(), set() and restore() search, so
 * its order decides which mode wins among equals. set() returns a DisplayChange describing the old
 * mode, which can be stored as JSON and given to restore(). Both switch through apply(), which
 * wraps the change in one display configuration.
 */
#include "system/display/display_size.h"

#include "support/decoding_error.h"
#include "support/json_coding.h"
#include "support/localization.h"
#include "support/tumbler_error.h"

#include <QHashFunctions>
#include <QRegularExpression>

#include <algorithm>

namespace tumblers {

using platform::DisplayMode;
using platform::Displays;

// --- RecordingSize -------------------------------------------------------------------------------

QString RecordingSize::id() const
{
    return QString::number(width) + QLatin1Char('x') + QString::number(height);
}

// "1920x1080" gives 1920 and 1080. Empty and non-integer pieces are passed over, so
// "1920xabcx1080" gives the same, while "1920x1080x60" has three numbers and gives none.
std::optional<RecordingSize> RecordingSize::fromStored(const QString& stored)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    QList<qint64> numbers;
    for (const QString& piece : stored.split(QLatin1Char('x'), Qt::SkipEmptyParts)) {
        if (!whole.match(piece).hasMatch())
            continue;
        // Digits too long for 64 bits fail here and are dropped like a piece that is no number.
        bool ok = false;
        const qint64 number = piece.toLongLong(&ok);
        if (ok)
            numbers.append(number);
    }
    if (numbers.size() != 2)
        return std::nullopt;
    return RecordingSize{numbers[0], numbers[1]};
}

QList<RecordingSize> RecordingSize::available()
{
    QList<RecordingSize> sizes;
    for (const DisplayMode& mode : DisplaySize::modes(Displays::mainDisplayID())) {
        const RecordingSize size{mode.width, mode.height};
        // Modes that differ only in pixel width or refresh rate share one size; keeping the first
        // of them preserves the order of modes().
        if (!sizes.contains(size))
            sizes.append(size);
    }
    return sizes;
}

QJsonObject RecordingSize::toJson() const
{
    return {{QStringLiteral("width"), width}, {QStringLiteral("height"), height}};
}

RecordingSize RecordingSize::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::object(value);
    return {json::integer(object, QStringLiteral("width")), json::integer(object, QStringLiteral("height"))};
}

size_t qHash(const RecordingSize& size, size_t seed)
{
    return qHashMulti(seed, size.width, size.height);
}

// --- DisplayChange -------------------------------------------------------------------------------

QJsonObject DisplayChange::toJson() const
{
    return {{QStringLiteral("display"), qint64(display)},
            {QStringLiteral("before"), before},
            {QStringLiteral("beforeWidth"), beforeWidth},
            {QStringLiteral("beforeHeight"), beforeHeight},
            {QStringLiteral("beforePixelWidth"), beforePixelWidth}};
}

DisplayChange DisplayChange::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::object(value);
    const qint64 display = json::integer(object, QStringLiteral("display"));
    const qint64 before = json::integer(object, QStringLiteral("before"));
    // Checked before the casts below, which would silently wrap: 2147483648 as `before` would
    // become -2147483648 and name another mode.
    if (display < 0 || display > 0xFFFFFFFFLL || before < INT32_MIN || before > INT32_MAX)
        throw DecodingError::dataCorrupted(QStringLiteral("Number does not fit."));
    return {platform::DisplayID(display), qint32(before), json::integer(object, QStringLiteral("beforeWidth")),
            json::integer(object, QStringLiteral("beforeHeight")),
            json::integer(object, QStringLiteral("beforePixelWidth"))};
}

// --- DisplaySize ---------------------------------------------------------------------------------

QList<DisplayMode> DisplaySize::modes(platform::DisplayID display)
{
    const auto all = Displays::allModes(display, true);
    if (!all)
        return {};
    QList<DisplayMode> usable;
    std::copy_if(all->begin(), all->end(), std::back_inserter(usable),
                 [](const DisplayMode& mode) { return mode.usableForDesktopGUI; });
    // Wider comes first, and later fields only break ties: of two 1920x1080 modes, one 3840 pixels
    // wide precedes one 1920 pixels wide even at a lower refresh rate. Full ties keep the order
    // they were listed in.
    std::stable_sort(usable.begin(), usable.end(), [](const DisplayMode& a, const DisplayMode& b) {
        if (a.width != b.width)
            return a.width > b.width;
        if (a.height != b.height)
            return a.height > b.height;
        if (a.pixelWidth != b.pixelWidth)
            return a.pixelWidth > b.pixelWidth;
        return a.refreshRate > b.refreshRate;
    });
    return usable;
}

std::optional<DisplayChange> DisplaySize::set(const RecordingSize& size)
{
    const platform::DisplayID display = Displays::mainDisplayID();
    const std::optional<DisplayMode> current = Displays::currentMode(display);
    if (!current)
        return std::nullopt;
    // Only the size in points counts here, so a current mode of that size is kept whatever its
    // pixel width or refresh rate.
    if (current->width == size.width && current->height == size.height)
        return std::nullopt;
    QList<DisplayMode> fitting;
    for (const DisplayMode& mode : modes(display)) {
        if (mode.width == size.width && mode.height == size.height)
            fitting.append(mode);
    }
    if (fitting.isEmpty())
        throw TumblerError::failed(L("This display doesn’t offer that resolution."));
    // Keeps the current refresh rate where possible. With 3840 pixels at 60 Hz and 1920 pixels at
    // 120 Hz on offer and 120 Hz current, the second is chosen; with 50 Hz current neither
    // matches, and the first one, with the most pixels, is taken.
    const auto sameRate = std::find_if(fitting.begin(), fitting.end(), [&](const DisplayMode& mode) {
        return mode.refreshRate == current->refreshRate;
    });
    const DisplayMode chosen = sameRate != fitting.end() ? *sameRate : fitting.first();
    apply(chosen, display);
    // Built from the mode read before the switch, so it describes what to go back to.
    return DisplayChange{display, current->ioDisplayModeID, current->width, current->height, current->pixelWidth};
}

void DisplaySize::apply(const DisplayMode& mode, platform::DisplayID display)
{
    platform::DisplayConfigRef config = 0;
    if (Displays::beginConfiguration(&config) != 0 || config == 0)
        throw TumblerError::notAccepted();
    // A configuration the display refuses is given up, not completed.
    if (Displays::configureDisplayWithMode(config, display, mode) != 0) {
        Displays::cancelConfiguration(config);
        throw TumblerError::notAccepted();
    }
    // The new mode takes effect only here; until then it is just noted in the configuration.
    if (Displays::completeConfiguration(config, platform::ConfigureOption::forSession) != 0)
        throw TumblerError::notAccepted();
}

void DisplaySize::restore(const DisplayChange& change)
{
    const QList<DisplayMode> all = modes(change.display);
    if (all.isEmpty())
        return;
    auto found = std::find_if(all.begin(), all.end(),
                              [&](const DisplayMode& mode) { return mode.ioDisplayModeID == change.before; });
    if (found == all.end()) {
        // The identifier is no longer listed, so a mode of the same size and pixel width stands
        // in, the one with the highest refresh rate if there are several. Comparing pixel widths
        // keeps a 3840-pixel 1920x1080 mode from coming back as the 1920-pixel one.
        found = std::find_if(all.begin(), all.end(), [&](const DisplayMode& mode) {
            return mode.width == change.beforeWidth && mode.height == change.beforeHeight
                && mode.pixelWidth == change.beforePixelWidth;
        });
    }
    if (found == all.end())
        return;
    try {
        apply(*found, change.display);
    } catch (...) {
    }
}

} // namespace tumblers
