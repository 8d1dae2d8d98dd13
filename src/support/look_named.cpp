/*
 * Turns a name into a look by trying a colour code, the word "wallpaper" and then the preset
 * lists, where the first match wins.
 */
#include "support/look.h"

namespace tumblers {

namespace {
QString slugForm(const QString& text)
{
    QString form = text;
    form.remove(u'-');
    return form.toLower();
}
} // namespace

std::optional<Look> Look::named(const QString& name)
{
    const QString text = name.trimmed();
    if (text.startsWith(u'#')) {
        // A "#" text that is no colour goes on to the preset search.
        if (const auto rgb = RGB::fromHex(text))
            return color(*rgb);
    }
    if (text.toLower() == QLatin1String("wallpaper"))
        return wallpaper(40, 20);
    const QString key = slugForm(text);
    for (const Mesh& preset : meshes()) {
        if (slugForm(preset.id) == key || slugForm(preset.name) == key)
            return mesh(preset.id);
    }
    // "ocean" never gets this far, as the mesh of that id is found first.
    for (const GradientPreset& preset : gradients()) {
        if (slugForm(preset.name) == key)
            return gradient(preset.a, preset.b, 45);
    }
    for (const ColorPreset& preset : colors()) {
        if (slugForm(preset.name) == key)
            return color(preset.rgb);
    }
    return std::nullopt;
}

} // namespace tumblers
