/*
 * Loads the display preferences once, when the object is made, and from then on answers the
 * getters from its fields. A setter writes to the app's defaults first, then changes the field and
 * signals if the value differs. The login item goes another way: its state is asked of the system
 * at each call and only the last error is kept here. The appearance has a step more than the
 * others, as it must also be handed to the platform.
 */
#include "model/app/preferences.h"
#include "support/logging.h"

#include "platform/screens/appearance.h"
#include "platform/apps/process_info.h"
#include "platform/services/services.h"
#include "support/shared.h"
#include "support/stored_value.h"
#include "system/preferences/prefs.h"
#include "support/notifying.h"

namespace tumblers {

namespace {

// The names the values are stored under. Renaming one makes the constructor miss what was saved,
// so that preference falls back to its default. These strings are set up during static
// initialization, so the preferences must not be made from another file's static initializer.
const QString appearanceKey = QStringLiteral("appearance");
const QString listOrderKey = QStringLiteral("listOrder");
const QString layoutKey = QStringLiteral("layout");
const QString compactKey = QStringLiteral("compact");
const QString panelTabKey = QStringLiteral("panelTab");
const QString glassKey = QStringLiteral("glassSurface");
const QString welcomeKey = QStringLiteral("hasSeenWelcome");

QVariant preferencesStored(const QString& key)
{
    return Prefs::get(key, platform::appDomain());
}

void store(const QString& key, const QVariant& value)
{
    Prefs::set(key, value, platform::appDomain());
}

// A stored text that names a case exactly; anything else is nothing.
template <class E>
std::optional<E> storedCase(const QString& key)
{
    const QVariant value = preferencesStored(key);
    // A value of another type stops here, before toString() could turn a number into text that is
    // then compared with the case names.
    if (!isStoredAs(value, QMetaType::QString, logPreferences(), key))
        return std::nullopt;
    return fromRaw<E>(value.toString());
}

// Stores and, when it changed, sets and signals.
template <class T>
void update(Preferences* owner, T& field, const T& value, const QString& key, const QVariant& storedForm,
            void (Preferences::*changed)())
{
    // Stored before the signal goes out, so an observer that reads the defaults finds the new
    // value there.
    store(key, storedForm);
    setNotifying(*owner, field, value, changed);
}

} // namespace

Preferences& Preferences::shared()
{
    return Shared::instance<Preferences>();
}

Preferences::Preferences()
{
    // Loading does not apply the appearance; that takes a call of applyAppearance().
    appearance_ = storedCase<Appearance>(appearanceKey).value_or(Appearance::dark);
    // An empty optional equals no case, so a missing or unknown text ends as smart: "fixed" gives
    // fixed, while "smart", "Fixed" or nothing at all gives smart. The layout below is read the
    // same way.
    listOrder_ = storedCase<ListOrder>(listOrderKey) == ListOrder::fixed ? ListOrder::fixed : ListOrder::smart;
    layout_ = storedCase<Layout>(layoutKey) == Layout::tiles ? Layout::tiles : Layout::list;
    compact_ = storedBool(preferencesStored(compactKey), logPreferences(), compactKey).value_or(false);
    panelTab_ = storedCase<PanelTab>(panelTabKey).value_or(PanelTab::overview);
    glass_ = storedBool(preferencesStored(glassKey), logPreferences(), glassKey).value_or(true);
    hasSeenWelcome_ = storedBool(preferencesStored(welcomeKey), logPreferences(), welcomeKey).value_or(false);
}

void Preferences::setAppearance(Appearance value)
{
    // Applied before anyone hears of it, so that what observers draw is already in the new appearance.
    store(appearanceKey, rawValue(value));
    // update() would signal straight after assigning, with no room for applyAppearance() in
    // between, so its steps are spelled out here.
    const bool changed = assignChanged(appearance_, value);
    applyAppearance();
    if (changed)
        Q_EMIT appearanceChanged();
}

void Preferences::setListOrder(ListOrder value)
{
    update(this, listOrder_, value, listOrderKey, rawValue(value), &Preferences::listOrderChanged);
}

void Preferences::setLayout(Layout value)
{
    update(this, layout_, value, layoutKey, rawValue(value), &Preferences::layoutChanged);
}

void Preferences::setCompact(bool value)
{
    update(this, compact_, value, compactKey, value, &Preferences::compactChanged);
}

void Preferences::setPanelTab(PanelTab value)
{
    update(this, panelTab_, value, panelTabKey, rawValue(value), &Preferences::panelTabChanged);
}

void Preferences::setGlass(bool value)
{
    update(this, glass_, value, glassKey, value, &Preferences::glassChanged);
}

bool Preferences::opensAtLogin() const
{
    return platform::services::mainApp::status() == platform::services::Status::enabled;
}

void Preferences::setOpensAtLogin(bool on)
{
    // Stays empty when the call succeeds, so a success also clears the message of an earlier
    // refusal. Only a ServiceError is turned into a message; another exception leaves this method
    // with loginItemError_ unchanged.
    std::optional<QString> error;
    try {
        if (on)
            platform::services::mainApp::registerService();
        else
            platform::services::mainApp::unregisterService();
    } catch (const platform::services::ServiceError& failure) {
        error = failure.localizedDescription();
    }
    // The same refusal twice in a row signals once, as the text has not changed.
    setNotifying(*this, loginItemError_, error, &Preferences::loginItemErrorChanged);
}

void Preferences::applyAppearance() const
{
    using platform::AppearanceName;
    auto& app = platform::Appearance::shared();
    switch (appearance_) {
    case Appearance::dark:
        app.setAppAppearance(AppearanceName::darkAqua);
        break;
    case Appearance::light:
        app.setAppAppearance(AppearanceName::aqua);
        break;
    case Appearance::system:
        // No appearance of the app's own: it follows the system, the case in which drawsDark() has
        // to ask the platform.
        app.setAppAppearance(std::nullopt);
        break;
    }
}

bool Preferences::drawsDark() const
{
    switch (appearance_) {
    case Appearance::dark:
        return true;
    case Appearance::light:
        return false;
    case Appearance::system:
        return platform::Appearance::shared().systemIsDark();
    }
    return true;
}

namespace Brand {

const QString& version()
{
    static std::optional<QString> made;
    // The static's initializer runs once, so the reset hook is registered a single time however
    // often version() is called.
    static const bool registered = [] {
        Shared::onReset([] { made.reset(); });
        return true;
    }();
    Q_UNUSED(registered);
    // Empty at the first call and again after a reset of the shared objects, when the property
    // list is read anew. The returned reference points into this optional, so it must not be kept
    // across a reset.
    if (!made)
        made = platform::infoString(QStringLiteral("CFBundleShortVersionString")).value_or(QStringLiteral("dev"));
    return *made;
}

const QUrl& site()
{
    static const QUrl url(QStringLiteral("https://tumblers.app"));
    return url;
}

} // namespace Brand

} // namespace tumblers
