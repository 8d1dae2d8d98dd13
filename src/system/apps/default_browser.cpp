/*
 * Answers which browser is the default and which are installed by asking the shared workspace
 * afresh on each call. App URLs become Browser values through browserAt(), which drops bundles
 * without an identifier. set() runs two things side by side: the change request it awaits, and
 * confirm(), which polls the dialog agent and has button() search its element tree. One cancel
 * token joins them, so the polling ends once the request has been answered.
 */
#include "system/apps/default_browser.h"

#include "support/localization.h"
#include "support/tasks.h"
#include "platform/apps/workspace.h"
#include "support/tumbler_error.h"

#include <QSet>

#include <algorithm>

namespace tumblers {

namespace {

constexpr int confirmTries = 40;
constexpr Duration confirmInterval = 100ms;
constexpr double defaultBrowserMessagingTimeout = 0.3;
constexpr int deepestButton = 7;
const QString dialogAgent = QStringLiteral("com.apple.coreservices.uiagent");

// The name shown for an app bundle: its display name without any ".app".
QString browserName(const QUrl& url)
{
    QString name = platform::Workspace::shared().displayName(url.toLocalFile());
    name.remove(QStringLiteral(".app"));
    return name;
}

std::optional<DefaultBrowser::Browser> browserAt(const QUrl& url)
{
    const std::optional<QString> id = platform::Workspace::shared().bundleIdentifier(url);
    if (!id || id->isEmpty())
        return std::nullopt;
    return DefaultBrowser::Browser{*id, browserName(url), url};
}

// The texts a title puts in quotation marks ("Use “Kite”" gives Kite).
QStringList quotedNames(const QString& title)
{
    // Each pair is searched over the whole title on its own, so names come out grouped by mark
    // style. The straight quote closes itself, which works because the closing mark is sought from
    // start + 1. In the title Use “Kite” the marks sit at 4 and 9, so mid(5, 4) gives Kite and the
    // next search starts at 10.
    static const std::pair<QChar, QChar> marks[] = {
        {QChar(0x201C), QChar(0x201D)}, {QChar(0x201E), QChar(0x201C)}, {QChar(0x00AB), QChar(0x00BB)}, {u'"', u'"'}};
    QStringList names;
    for (const auto& [open, close] : marks) {
        for (qsizetype from = 0;;) {
            const qsizetype start = title.indexOf(open, from);
            const qsizetype end = start < 0 ? -1 : title.indexOf(close, start + 1);
            if (end < 0)
                break;
            names.append(title.mid(start + 1, end - start - 1));
            from = end + 1;
        }
    }
    return names;
}

bool quotes(const QStringList& names, const QString& name)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& quoted) { return quoted.compare(name, Qt::CaseInsensitive) == 0; });
}

QUrl standardized(const QUrl& url)
{
    return url.adjusted(QUrl::NormalizePathSegments);
}

} // namespace

const QUrl& DefaultBrowser::probe()
{
    static const QUrl address(QStringLiteral("https://www.example.com/"));
    return address;
}

std::optional<DefaultBrowser::Browser> DefaultBrowser::current()
{
    const std::optional<QUrl> url = platform::Workspace::shared().urlForApplicationToOpen(probe());
    if (!url)
        return std::nullopt;
    return browserAt(*url);
}

std::optional<DefaultBrowser::Browser> DefaultBrowser::browser(const QString& id)
{
    for (const Browser& browser : all()) {
        if (browser.id == id)
            return browser;
    }
    return std::nullopt;
}

QList<DefaultBrowser::Browser> DefaultBrowser::all()
{
    auto& workspace = platform::Workspace::shared();
    QSet<QUrl> opensHTML;
    for (const QUrl& url : workspace.urlsForApplicationsToOpenContentType(QStringLiteral("public.html")))
        opensHTML.insert(standardized(url));

    QList<QUrl> candidates;
    for (const QUrl& url : workspace.urlsForApplicationsToOpen(probe())) {
        if (opensHTML.contains(standardized(url)) && !url.path().contains(QLatin1String("/Library/")))
            candidates.append(url);
    }
    // Moves copies in /Applications ahead without disturbing the workspace's order inside either
    // group. The loop below keeps the first of each identifier and name, so this order decides
    // which copy survives.
    std::stable_partition(candidates.begin(), candidates.end(),
                          [](const QUrl& url) { return url.path().startsWith(QLatin1String("/Applications/")); });

    QSet<QString> seenIds;
    QSet<QString> seenNames;
    QList<Browser> browsers;
    for (const QUrl& url : std::as_const(candidates)) {
        const std::optional<Browser> found = browserAt(url);
        if (!found || seenIds.contains(found->id))
            continue;
        // Recorded before the name check: an app dropped for a repeated name still uses up its
        // identifier, so a later copy with that identifier is dropped too.
        seenIds.insert(found->id);
        if (seenNames.contains(found->name))
            continue;
        seenNames.insert(found->name);
        browsers.append(*found);
    }
    std::stable_sort(browsers.begin(), browsers.end(), [](const Browser& a, const Browser& b) {
        return localizedStandardCompare(a.name, b.name) < 0;
    });
    return browsers;
}

QCoro::Task<> DefaultBrowser::set(Browser browser)
{
    const std::optional<Browser> now = current();
    if (now && now->id == browser.id)
        co_return;
    CancelToken stop;
    const QString keep = now ? now->name : QString();
    // Started before the request is awaited, because the answer to the request may depend on the
    // dialog that confirm() presses.
    startTask([browser, keep, stop] { return confirm(browser, keep, stop); });
    const std::optional<QString> error =
        co_await platform::Workspace::shared().setDefaultApplication(browser.url, QStringLiteral("http"));
    stop.cancel();
    if (error)
        throw TumblerError::failed(L("The browser wasn't changed."));
}

QCoro::Task<> DefaultBrowser::confirm(Browser browser, QString keep, CancelToken stop)
{
    if (!platform::Accessibility::isTrusted())
        co_return;
    for (int attempt = 0; attempt < confirmTries; ++attempt) {
        // Sleeps before looking, so a token cancelled in the meantime ends the task before
        // anything is pressed. The 40 sleeps of 100 ms add up to 4 s; time spent in accessibility
        // calls comes on top.
        const bool slept = co_await Clock::sleep(confirmInterval, stop);
        if (!slept || stop.isCancelled())
            co_return;
        for (const platform::RunningApp& agent : platform::Workspace::shared().runningApps(dialogAgent)) {
            platform::AXElement element = platform::AXElement::application(agent.pid);
            element.setMessagingTimeout(defaultBrowserMessagingTimeout);
            platform::AXElement found = button(element, browser.name, keep, 0);
            if (found.isValid()) {
                found.perform(QStringLiteral("AXPress"));
                co_return;
            }
        }
    }
}

platform::AXElement DefaultBrowser::button(const platform::AXElement& element, const QString& name,
                                           const QString& keep, int depth)
{
    // The app element is depth 0, so elements down to depth 7 are examined and the search turns
    // back at 8.
    if (depth > deepestButton)
        return {};
    const QVariant role = element.attribute(QStringLiteral("AXRole"));
    const QVariant title = element.attribute(QStringLiteral("AXTitle"));
    if (role.typeId() == QMetaType::QString && role.toString() == QLatin1String("AXButton")
        && title.typeId() == QMetaType::QString) {
        const QStringList quoted = quotedNames(title.toString());
        // With Kite wanted and Heron current, Use “Kite” matches, Keep “Heron” lacks the wanted
        // name, and a title quoting both is passed over. An empty keep means no current default
        // was found, so only the wanted name counts.
        if (quotes(quoted, name) && (keep.isEmpty() || !quotes(quoted, keep)))
            return element;
    }
    for (const platform::AXElement& child : element.elements(QStringLiteral("AXChildren"))) {
        const platform::AXElement found = button(child, name, keep, depth + 1);
        if (found.isValid())
            return found;
    }
    return {};
}

} // namespace tumblers
