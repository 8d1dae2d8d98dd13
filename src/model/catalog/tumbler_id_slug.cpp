/*
 * Finds the tumbler a slug stands for by comparing forms without hyphens or capitals, built-ins
 * before custom switches, so a built-in wins a shared word.
 */
#include "model/catalog/tumbler_id.h"

#include "model/catalog/custom_switches.h"

namespace tumblers {

QString TumblerID::slugForm(const QString& text)
{
    QString form = text;
    form.remove(u'-');
    return form.toLower();
}

std::optional<TumblerID> TumblerID::fromSlug(const QString& slug)
{
    const QString key = slugForm(slug);
    for (const TumblerID& id : builtins()) {
        if (slugForm(id.rawValue()) == key)
            return id;
    }
    for (const QUuid& uuid : CustomSwitches::order()) {
        const QString text = uuid.toString(QUuid::WithoutBraces).toUpper();
        // The identifier matches with or without its hyphens, and with or without "custom:" in
        // front.
        if (slugForm(text) == key || slugForm(QStringLiteral("custom:") + text) == key)
            return custom(uuid);
        if (const auto item = CustomSwitches::cached(uuid)) {
            QString name = item->name;
            // "my-lamp" finds "My Lamp": both sides become "mylamp".
            name.remove(u' ');
            if (slugForm(name) == key)
                return custom(uuid);
        }
    }
    return std::nullopt;
}

} // namespace tumblers
