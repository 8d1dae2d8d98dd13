/*
 * Acts on the app's own links. handle checks the scheme, takes the address apart into host, verb,
 * query and timer, and starts a task that picks the target by host: the palette, the settings, a
 * mode or a tumbler. Modes and tumblers share wanted, where a verb it does not know leaves the
 * choice to the current state and so toggles. A link that names nothing known ends silently. The
 * palette and settings are reached through the hooks from setWindows, and a hook that is not set
 * is skipped.
 */
#include "model/links/tumbler_links.h"

#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "support/clock.h"
#include "support/look.h"
#include "support/shared.h"
#include "support/tasks.h"

#include <QHash>

namespace tumblers {

namespace {

TumblerLinks::Windows& windows()
{
    static TumblerLinks::Windows current;
    // A static initializer runs once, so the reset handler is registered a single time however
    // often windows() is called. The handler drops all the hooks.
    static const bool registered = [] {
        Shared::onReset([] { current = {}; });
        return true;
    }();
    Q_UNUSED(registered);
    return current;
}

// The query's items that carry a value: names lower-cased, the first of a name counts.
QHash<QString, QString> queryOf(const QUrl& url)
{
    QHash<QString, QString> query;
    // Split while still encoded, so that an escaped "&" or "=" stays inside its value:
    // "name=A%26B" gives the one value "A&B".
    const QString raw = url.query(QUrl::FullyEncoded);
    if (raw.isEmpty())
        return query;
    for (const QString& item : raw.split(u'&')) {
        // An item without "=" is left out, while "for=" is kept with an empty value.
        const qsizetype equals = item.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString name = QUrl::fromPercentEncoding(item.left(equals).toUtf8()).toLower();
        const QString value = QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8());
        if (!query.contains(name))
            query.insert(name, value);
    }
    return query;
}

std::optional<QString> valueOf(const QHash<QString, QString>& query, const QString& key)
{
    const auto found = query.constFind(key);
    if (found == query.constEnd())
        return std::nullopt;
    return *found;
}

bool sameName(const QString& a, const QString& b)
{
    return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded()) == 0;
}

} // namespace

void TumblerLinks::setWindows(Windows value)
{
    windows() = std::move(value);
}

std::optional<bool> TumblerLinks::wanted(const QString& verb)
{
    if (verb == QLatin1String("on") || verb == QLatin1String("start"))
        return true;
    if (verb == QLatin1String("off") || verb == QLatin1String("stop"))
        return false;
    return std::nullopt;
}

void TumblerLinks::handle(const QUrl& url)
{
    if (url.scheme().toLower() != QLatin1String("tumblers"))
        return;
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty())
        return;
    std::optional<QString> verb;
    const QStringList components = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    // Only the first part of the path counts; what follows it is ignored.
    if (!components.isEmpty())
        verb = components.first().toLower();
    const QHash<QString, QString> query = queryOf(url);
    // "for" goes before "until", which is read only when "for" is absent or makes no valid span.
    std::optional<OffTimer> timer = span(valueOf(query, QStringLiteral("for")));
    if (!timer)
        timer = clock(valueOf(query, QStringLiteral("until")));

    // Everything is captured by value, because the task may go on after handle has returned and
    // its url is gone.
    startTask([host, verb, timer, query]() -> QCoro::Task<> {
        const QString action = verb.value_or(QStringLiteral("toggle"));
        // The fixed hosts are tested before the tumbler slugs, so they win over a tumbler of the
        // same name.
        if (host == QLatin1String("palette")) {
            const Windows& hosts = windows();
            // The palette looks at the verb itself and not at the action with its default: a link
            // without a verb opens it even when it is shown, and only a written "toggle" closes
            // it.
            const bool shown = hosts.paletteShown && hosts.paletteShown();
            if (verb == QLatin1String("close")) {
                if (shown && hosts.closePalette)
                    hosts.closePalette();
            } else if (verb == QLatin1String("toggle") && shown) {
                if (hosts.closePalette)
                    hosts.closePalette();
            } else if (hosts.openPalette) {
                hosts.openPalette();
            }
        } else if (host == QLatin1String("recording")) {
            co_await mode(Mode::recordingID(), action, timer);
        } else if (host == QLatin1String("mode")) {
            const auto name = valueOf(query, QStringLiteral("name"));
            if (!name)
                co_return;
            // The first mode of that name is used and the search ends there, so a namesake further
            // down is left alone.
            for (const Mode& candidate : Modes::shared().modes()) {
                if (sameName(candidate.name, *name)) {
                    co_await mode(candidate.id, action, timer);
                    break;
                }
            }
        } else if (host == QLatin1String("settings")) {
            // An unknown section name leaves this empty, and the settings are opened all the same.
            std::optional<SettingsSection> section;
            if (verb) {
                for (const SettingsSection candidate : allSettingsSections()) {
                    if (TumblerID::slugForm(rawValue(candidate)) == TumblerID::slugForm(*verb)) {
                        section = candidate;
                        break;
                    }
                }
            }
            if (windows().openSettings)
                windows().openSettings(section);
        } else if (const auto id = TumblerID::fromSlug(host)) {
            co_await tumbler(*id, action, timer, valueOf(query, QStringLiteral("look")));
        }
    });
}

QCoro::Task<> TumblerLinks::mode(QUuid id, QString verb, std::optional<OffTimer> timer)
{
    Modes& modes = Modes::shared();
    auto found = modes.mode(id);
    if (!found)
        co_return;
    // Unlike the Shortcuts action, an explicit "on" calls start even when the mode already has a
    // session.
    const bool start = wanted(verb).value_or(!modes.session(id).has_value());
    if (start) {
        // Set on the local copy that goes to start; without a timer in the link the mode's own one
        // applies.
        if (timer)
            found->timer = *timer;
        co_await modes.start(*found, false);
    } else {
        co_await modes.stop(id, false);
    }
}

QCoro::Task<> TumblerLinks::tumbler(TumblerID id, QString verb, std::optional<OffTimer> timer,
                                    std::optional<QString> look)
{
    TumblerStore& store = TumblerStore::shared();
    if (look) {
        // An unknown look, or a look for a tumbler other than these two, is ignored and the
        // switching goes on.
        if (const auto named = Look::named(*look)) {
            if (id == TumblerID::backdrop)
                store.setBackdropLook(*named);
            else if (id == TumblerID::desktopIcons)
                store.setDesktopLook(*named);
        }
    }
    // An action always counts as on, even when the link says "off".
    const bool on = id.isAction() || wanted(verb).value_or(!store.states().value(id, false));
    // A link never runs a far-reaching change unasked.
    const bool consent = co_await store.confirm(id, on);
    if (!consent)
        co_return;
    // Without a timer to apply, a plain switch is enough; a timer on an action or on switching off
    // is dropped.
    if (id.isAction() || !on || !timer) {
        try {
            co_await store.set(id, on);
        } catch (...) {
            // The store keeps a TumblerError under the tumbler.
        }
        co_return;
    }
    // The link's timer governs this run only. It never becomes the tumbler's stored off-timer, not even
    // for the length of the switch (the app may be killed meanwhile): the tumbler turns on with its own,
    // and its off-time then follows the link's.
    try {
        co_await store.set(id, true);
    } catch (...) {
    }
    // This check stands in for the swallowed error: a tumbler that did not come on gets no
    // deadline.
    if (!store.states().value(id, false))
        co_return;
    // Read only after the switch, so that a deadline the store set while turning on is in the copy
    // and gets replaced.
    QHash<TumblerID, QDateTime> deadlines = store.deadlines();
    if (const auto deadline = timer->deadline(Clock::now()))
        deadlines.insert(id, *deadline);
    else
        deadlines.remove(id);
    store.setDeadlines(deadlines);
}

} // namespace tumblers
