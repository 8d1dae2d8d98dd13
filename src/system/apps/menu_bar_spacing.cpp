/*
 * Maps a spacing preset to two numbers in the global preferences of this host and maps the stored
 * spacing back to a preset. Both directions use the same domain, and the padding is written but
 * not read back.
 */
#include "system/apps/menu_bar_spacing.h"

#include "platform/preferences/preferences.h"
#include "support/stored_value.h"

#include <optional>

namespace tumblers {

namespace {

const QString spacingKey = QStringLiteral("NSStatusItemSpacing");
const QString paddingKey = QStringLiteral("NSStatusItemSelectionPadding");

QString menuBarSpacingDomain()
{
    return QString::fromLatin1(platform::preferences::anyApplicationCurrentHost);
}

} // namespace

void MenuBarSpacing::apply() const
{
    std::optional<qint64> spacing;
    std::optional<qint64> padding;
    switch (preset_) {
    case Preset::standard:
        break;
    case Preset::compact:
        spacing = 10;
        padding = 8;
        break;
    case Preset::tight:
        spacing = 6;
        padding = 5;
        break;
    }
    // An empty number becomes an invalid QVariant, which is how standard removes both keys.
    const auto value = [](std::optional<qint64> number) { return number ? QVariant(*number) : QVariant(); };
    platform::preferences::setValue(spacingKey, value(spacing), menuBarSpacingDomain());
    platform::preferences::setValue(paddingKey, value(padding), menuBarSpacingDomain());
    platform::preferences::synchronize(menuBarSpacingDomain());
}

MenuBarSpacing MenuBarSpacing::current()
{
    const std::optional<qint64> spacing = storedInteger(platform::preferences::copyValue(spacingKey, menuBarSpacingDomain()));
    if (!spacing)
        return Preset::standard;
    // The limits lie above the values that apply() writes, 6 and 10, so numbers stored by other
    // means also find a preset: 12 reads as compact, 16 as standard.
    if (*spacing < 8)
        return Preset::tight;
    if (*spacing < 13)
        return Preset::compact;
    return Preset::standard;
}

} // namespace tumblers
