// Installed apps of the simulated Mac and their icons, the apps that open each kind of address and file, the default
// handlers of URL schemes and the dialog with which the system confirms a new default web browser.

#include "platform/apps/workspace.h"

#include "platform/input/accessibility.h"
#include "platform/sim/input/accessibility_control.h"
#include "platform/sim/fresh_state.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/screens/status_bar.h"

#include <QColor>
#include <QDir>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <coroutine>
#include <utility>
#include <variant>

namespace tumblers::platform {

namespace {

const QString workspaceAppsAgentID = QStringLiteral("com.apple.coreservices.uiagent");
// These two change together in applyDefault(), and only they bring up the dialog.
const QStringList webSchemes = {QStringLiteral("http"), QStringLiteral("https")};

// The answer to one change of a default handler, handed to the waiting app on the event loop.
struct PendingAnswer {
    // Turns true on the event loop, together with `error`; an empty error means the change was
    // made.
    bool done = false;
    std::optional<QString> error;
    // Null while no coroutine is suspended on this answer.
    std::coroutine_handle<> waiting;
};

// Lets a coroutine wait for a PendingAnswer. If the answer is already there it doesn't suspend;
// otherwise it leaves its handle for workspaceAppsDeliver() to resume. Both sides share ownership,
// so the answer outlives whichever finishes first.
struct AnswerAwaiter {
    std::shared_ptr<PendingAnswer> pending;
    bool await_ready() const noexcept { return pending->done; }
    void await_suspend(std::coroutine_handle<> handle) { pending->waiting = handle; }
    std::optional<QString> await_resume() const { return pending->error; }
};

// The one open question: what to apply if the user agrees, whom to tell, and the window by which a
// late button press is recognised.
struct Dialog {
    std::shared_ptr<PendingAnswer> answer;
    QString scheme;
    QString appPath;
    AXElement window;
};

struct WorkspaceAppsState {
    // Kept in order of installation, which decides the default handler where none was chosen.
    QList<sim::InstalledApp> installed;
    // Keys are lower-case schemes, values cleaned paths; defaultHandler() compares both exactly.
    QHash<QString, QString> defaults; // scheme → app path
    std::optional<Dialog> dialog;
    // When false, web schemes change at once like the others, without the dialog.
    bool asks = true;
    bool refused = false;
    int requests = 0;
};

WorkspaceAppsState& workspaceAppsState()
{
    return sim::freshState<WorkspaceAppsState>();
}

QString workspaceAppsCleanPath(const QString& path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

// Bundles are directories, so their URLs end with a slash.
QUrl bundleURL(const QString& path)
{
    // Cleaning first removes a slash that is already there, so the result ends in exactly one.
    return QUrl::fromLocalFile(workspaceAppsCleanPath(path) + QLatin1Char('/'));
}

// The way back from bundleURL(): the URL for "/Applications/A.app/" gives "/Applications/A.app".
// An address that isn't a local file gives an empty path, for which bundleAt() finds nothing.
QString pathOf(const QUrl& url)
{
    return url.isLocalFile() ? workspaceAppsCleanPath(url.toLocalFile()) : QString();
}

// The installed bundle at a path; running apps count as installed from their bundle path.
std::optional<sim::InstalledApp> bundleAt(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    // `path` must already be clean, since only the stored side is cleaned here. Installed entries
    // come first because they carry the URL schemes; the entry made up for a running app below has
    // only its ID and path.
    for (const sim::InstalledApp& app : workspaceAppsState().installed) {
        if (workspaceAppsCleanPath(app.path) == path)
            return app;
    }
    for (const RunningApp& app : Workspace::shared().runningApps()) {
        if (workspaceAppsCleanPath(app.bundlePath) == path)
            return sim::InstalledApp{app.bundleID, path};
    }
    return std::nullopt;
}

// Lists installed apps only, in order of installation. An app that merely runs isn't offered as a
// handler.
QList<QString> handlers(const QString& scheme)
{
    QList<QString> paths;
    for (const sim::InstalledApp& app : workspaceAppsState().installed) {
        if (app.urlSchemes.contains(scheme, Qt::CaseInsensitive))
            paths.append(workspaceAppsCleanPath(app.path));
    }
    return paths;
}

// A chosen app counts only while it is installed and takes the scheme; otherwise the first
// installed handler steps in. Pass the scheme in lower case: the lookup of the choice is
// case-sensitive, though handlers() isn't.
std::optional<QString> defaultHandler(const QString& scheme)
{
    const QList<QString> paths = handlers(scheme);
    const QString chosen = workspaceAppsState().defaults.value(scheme);
    if (!chosen.isEmpty() && paths.contains(chosen))
        return chosen;
    if (paths.isEmpty())
        return std::nullopt;
    return paths.first();
}

// Choosing an app for "http" also records it for "https", and the other way round, while "mailto"
// changes alone.
void applyDefault(const QString& scheme, const QString& path)
{
    if (webSchemes.contains(scheme)) {
        for (const QString& web : webSchemes)
            workspaceAppsState().defaults.insert(web, path);
    } else {
        workspaceAppsState().defaults.insert(scheme, path);
    }
}

// The app's name as the system writes it in its dialogs.
QString workspaceAppsAppName(const QString& path)
{
    // The display name may be the bundle's file name, so "Example.app" is shortened to "Example".
    QString name = Workspace::shared().displayName(path);
    if (name.endsWith(QLatin1String(".app")))
        name.chop(4);
    return name;
}

// Queued even when the outcome is known at once, so the caller reaches its co_await before the
// answer comes and isn't resumed from within its own call.
void workspaceAppsDeliver(const std::shared_ptr<PendingAnswer>& pending, std::optional<QString> error)
{
    QMetaObject::invokeMethod(
        &Workspace::shared(),
        [pending, error] {
            pending->done = true;
            pending->error = error;
            // The handle is taken out before resuming, so it can't be resumed twice. It is null if
            // nobody waits yet; `done` then lets the awaiter pass without suspending. Both fields
            // are set first because the resumed coroutine reads the error straight away.
            if (auto handle = std::exchange(pending->waiting, {}))
                handle.resume();
        },
        Qt::QueuedConnection);
}

void closeDialog(bool change)
{
    WorkspaceAppsState& s = workspaceAppsState();
    if (!s.dialog)
        return;
    // Copied because the reset below destroys the stored dialog. Clearing the state before
    // anything else is called means a second close finds no dialog and returns.
    const Dialog dialog = *s.dialog;
    s.dialog.reset();
    sim::removeElement(dialog.window);
    if (change) {
        // The default changes before the answer is queued, so the resumed app already sees its new
        // default.
        applyDefault(dialog.scheme, dialog.appPath);
        workspaceAppsDeliver(dialog.answer, std::nullopt);
    } else {
        workspaceAppsDeliver(dialog.answer, QStringLiteral("The user kept the current app."));
    }
}

// The dialog belongs to a system process rather than to the app. A running agent is reused;
// otherwise one is launched, so repeated dialogs share one process.
qint32 agentPid()
{
    const QList<RunningApp> agents = Workspace::shared().runningApps(workspaceAppsAgentID);
    if (!agents.isEmpty())
        return agents.first().pid;
    return sim::launchApp({workspaceAppsAgentID, QStringLiteral("CoreServicesUIAgent"), ActivationPolicy::accessory,
                           QStringLiteral("/System/Library/CoreServices/CoreServicesUIAgent.app")});
}

// Builds the dialog as accessibility elements: a window with the question as static text, and a
// group holding the two buttons. Code that looks for the buttons has to go down through that
// group. The answer stays open until closeDialog() runs or another dialog takes this one's place.
void raiseDialog(const QString& scheme, const QString& path, const std::shared_ptr<PendingAnswer>& answer)
{
    WorkspaceAppsState& s = workspaceAppsState();
    // Only one dialog is open at a time. The earlier request gets an error, as its coroutine would
    // otherwise stay suspended for good.
    if (s.dialog) {
        const Dialog replaced = *s.dialog;
        s.dialog.reset();
        sim::removeElement(replaced.window);
        workspaceAppsDeliver(replaced.answer, QStringLiteral("Another change replaced this one."));
    }
    const AXElement app = AXElement::application(agentPid());
    const AXElement window = sim::addElement(app, QStringLiteral("AXWindows"),
                                             {{QStringLiteral("AXRole"), QStringLiteral("AXWindow")},
                                              {QStringLiteral("AXSubrole"), QStringLiteral("AXDialog")},
                                              {QStringLiteral("AXTitle"), QString()}});
    const QString wanted = workspaceAppsAppName(path);
    // Read before any change, so the text and the second button name the app that is still the
    // default.
    const std::optional<QString> old = defaultHandler(scheme);
    const QString question =
        old ? QStringLiteral("Do you want to change your default web browser to “%1” or keep using “%2”?")
                  .arg(wanted, workspaceAppsAppName(*old))
            : QStringLiteral("Do you want to make “%1” your default web browser?").arg(wanted);
    sim::addElement(window, QStringLiteral("AXChildren"),
                    {{QStringLiteral("AXRole"), QStringLiteral("AXStaticText")},
                     {QStringLiteral("AXValue"), question}});
    const AXElement buttons = sim::addElement(window, QStringLiteral("AXChildren"),
                                              {{QStringLiteral("AXRole"), QStringLiteral("AXGroup")}});
    const AXElement use = sim::addElement(buttons, QStringLiteral("AXChildren"),
                                          {{QStringLiteral("AXRole"), QStringLiteral("AXButton")},
                                           {QStringLiteral("AXTitle"), QStringLiteral("Use “%1”").arg(wanted)}});
    const QString keepTitle = old ? QStringLiteral("Keep “%1”").arg(workspaceAppsAppName(*old)) : QStringLiteral("Cancel");
    const AXElement keep = sim::addElement(
        buttons, QStringLiteral("AXChildren"),
        {{QStringLiteral("AXRole"), QStringLiteral("AXButton")}, {QStringLiteral("AXTitle"), keepTitle}});
    // The dialog closes after the press has been answered, as a window of another app would.
    auto press = [window](bool change) {
        // The outer lambda fixes which answer a button gives; the one returned here is the press
        // handler itself.
        return [window, change] {
            QMetaObject::invokeMethod(
                &Workspace::shared(),
                [window, change] {
                    // By the time this runs the dialog may have been closed or replaced, for
                    // instance after a double press. Comparing the window keeps an old press from
                    // answering a newer question.
                    if (workspaceAppsState().dialog && workspaceAppsState().dialog->window == window)
                        closeDialog(change);
                },
                Qt::QueuedConnection);
            return AXError::success;
        };
    };
    sim::onAction(use, QStringLiteral("AXPress"), press(true));
    sim::onAction(keep, QStringLiteral("AXPress"), press(false));
    // Stored once the window and its buttons exist; from here on the presses and
    // answerDefaultAppDialog() take effect.
    s.dialog = Dialog{answer, scheme, path, window};
}

QIcon filledIcon(const QColor& color)
{
    QPixmap pixmap(64, 64);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// What an app shows in the menu bar: the image of its first status item that has one; else the first
// letter of a status item's title. Nothing when it has no status item.
std::variant<std::monostate, QImage, QString> barMark(const QString& bundleID)
{
    if (bundleID.isEmpty())
        return {};
    QString title;
    // An image on any item of the app beats a title on an earlier one: with "42%" first and an
    // image second, the image is returned. Items with neither an image nor a visible title also
    // leave nothing.
    for (const StatusItem* item : StatusBar::system().items()) {
        if (item->owner() != bundleID)
            continue;
        if (!item->image().isNull())
            return item->image().image;
        if (title.isEmpty())
            title = item->title().text.trimmed();
    }
    if (!title.isEmpty())
        return title.left(1).toUpper();
    return {};
}

// An app's icon on the simulated Mac: a rounded tile in a colour of its own, marked in white with what
// the app shows in the menu bar, else with the first letter of its name. Drawn once for each app and
// mark, and kept. `bundleID` is the app's where the caller knows it.
QIcon appIcon(const QString& path, QString bundleID = {})
{
    if (bundleID.isEmpty()) {
        if (const std::optional<sim::InstalledApp> app = bundleAt(path))
            bundleID = app->bundleID;
    }
    auto mark = barMark(bundleID);
    // Falls back to the display name. If that is empty too, the mark is an empty text and the tile
    // stays blank.
    if (std::holds_alternative<std::monostate>(mark))
        mark = Workspace::shared().displayName(path).left(1).toUpper();
    const auto* glyph = std::get_if<QImage>(&mark);
    // Path and mark together form the key, parted by a line break: "/Applications/A.app" with the
    // letter A ends in "letter A". An image counts by its cache key, which changes when the image
    // is altered, so a new menu bar image gets a new tile.
    const QString key = path + (glyph ? QStringLiteral("\nimage ") + QString::number(glyph->cacheKey())
                                      : QStringLiteral("\nletter ") + std::get<QString>(mark));
    static QHash<QString, QIcon> made;
    if (const auto found = made.constFind(key); found != made.constEnd())
        return *found;
    // Drops all tiles at once rather than the oldest. Icons already handed out stay valid, because
    // QIcon shares its data by reference count.
    if (made.size() > 256) // a bound for long runs with many apps and marks
        made.clear();
    constexpr int side = 128;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The hue comes from the path, so an app keeps its colour when its mark changes. The remainder
    // stays within 0 to 359, the range of hues: a hash of 725 gives 5.
    const QColor ground = QColor::fromHsv(int(qHash(path) % 360), 120, 210);
    // Leaves a margin of 8 on each side, so the tile is 112 of the 128 pixels wide.
    const QRectF tile(8, 8, side - 16, side - 16);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, ground.lighter(112));
    fill.setColorAt(1, ground.darker(112));
    QPainterPath shape;
    shape.addRoundedRect(tile, 26, 26);
    painter.fillPath(shape, fill);
    if (glyph) {
        QImage white = glyph->convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter tint(&white);
        // Keeps the glyph's transparency and replaces its colour, so any menu bar image turns into
        // a white silhouette. This works on a converted copy; the status item's own image isn't
        // touched.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(white.rect(), Qt::white);
        tint.end();
        // Scales up as well as down, keeping the proportions: a 32 by 16 image becomes 64 by 32
        // and is drawn from (32, 48), centred in the tile.
        const QSizeF fitted = QSizeF(white.size()).scaled(QSizeF(64, 64), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(side / 2.0 - fitted.width() / 2, side / 2.0 - fitted.height() / 2), fitted), white);
    } else if (const auto* letter = std::get_if<QString>(&mark)) {
        QFont font;
        font.setPixelSize(64);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(tile, Qt::AlignCenter, *letter);
    }
    // Painting has to end before the image is turned into a pixmap.
    painter.end();
    const QIcon icon(QPixmap::fromImage(image));
    made.insert(key, icon);
    return icon;
}

} // namespace

std::optional<QUrl> Workspace::urlForApplication(const QString& bundleID) const
{
    if (bundleID.isEmpty())
        return std::nullopt;
    for (const sim::InstalledApp& app : workspaceAppsState().installed) {
        if (app.bundleID == bundleID)
            return bundleURL(app.path);
    }
    // An app that runs without being installed is still found, provided it has a bundle path.
    for (const RunningApp& app : runningApps(bundleID)) {
        if (!app.bundlePath.isEmpty())
            return bundleURL(app.bundlePath);
    }
    return std::nullopt;
}

std::optional<QString> Workspace::bundleIdentifier(const QUrl& appURL) const
{
    const std::optional<sim::InstalledApp> app = bundleAt(pathOf(appURL));
    // An app found without a bundle ID counts as not found.
    if (!app || app->bundleID.isEmpty())
        return std::nullopt;
    return app->bundleID;
}

QIcon Workspace::icon(const QString& filePath) const
{
    return appIcon(workspaceAppsCleanPath(filePath));
}

QIcon Workspace::icon(const RunningApp& app) const
{
    if (app.bundlePath.isEmpty())
        return {};
    // Passing the known ID spares appIcon() the search by path.
    return appIcon(workspaceAppsCleanPath(app.bundlePath), app.bundleID);
}

QIcon Workspace::iconForContentType(const QString&) const
{
    // The content type plays no part: each one gets the same grey square.
    return filledIcon(QColor(160, 160, 168));
}

std::optional<QUrl> Workspace::urlForApplicationToOpen(const QUrl& url) const
{
    // Lower case here because the chosen defaults are stored under lower-case schemes.
    if (const std::optional<QString> path = defaultHandler(url.scheme().toLower()))
        return bundleURL(*path);
    return std::nullopt;
}

QList<QUrl> Workspace::urlsForApplicationsToOpen(const QUrl& url) const
{
    QList<QUrl> urls;
    // In order of installation; the current default isn't moved to the front.
    for (const QString& path : handlers(url.scheme().toLower()))
        urls.append(bundleURL(path));
    return urls;
}

QList<QUrl> Workspace::urlsForApplicationsToOpenContentType(const QString& contentType) const
{
    QList<QUrl> urls;
    for (const sim::InstalledApp& app : workspaceAppsState().installed) {
        // An exact, case-sensitive match, unlike the one for URL schemes.
        if (app.contentTypes.contains(contentType))
            urls.append(bundleURL(app.path));
    }
    return urls;
}

// Gives nothing on success and a reason on failure. Both parameters are taken by value, so the
// coroutine holds its own copies while suspended. Each branch either queues the answer or leaves
// it to the dialog, and the single wait at the end covers both.
QCoro::Task<std::optional<QString>> Workspace::setDefaultApplication(QUrl appURL, QString scheme)
{
    WorkspaceAppsState& s = workspaceAppsState();
    // Counted before any check, so refused and impossible changes are included.
    ++s.requests;
    scheme = scheme.toLower();
    auto pending = std::make_shared<PendingAnswer>();
    const QString path = pathOf(appURL);
    const std::optional<sim::InstalledApp> app = bundleAt(path);
    // A general refusal comes before the check of the app, so it is the reason given even for an
    // app that couldn't open the scheme.
    if (s.refused)
        workspaceAppsDeliver(pending, QStringLiteral("The system refused the change."));
    else if (!app || !app->urlSchemes.contains(scheme, Qt::CaseInsensitive))
        workspaceAppsDeliver(pending, QStringLiteral("The app can't open “%1” addresses.").arg(scheme));
    else if (!s.asks || !webSchemes.contains(scheme) || defaultHandler(scheme) == path) {
        // Applied without a question when asking is off, the scheme isn't a web one, or the app is
        // already the default. So "mailto" changes at once, while "http" for a different browser
        // goes to the dialog.
        applyDefault(scheme, path);
        workspaceAppsDeliver(pending, std::nullopt);
    } else {
        raiseDialog(scheme, path, pending);
    }
    AnswerAwaiter answer{pending}; // named: a braced temporary in co_await is destroyed twice by g++ 12
    // With a dialog open this lasts until it is answered or replaced; the event loop must run for
    // the answer to arrive.
    const std::optional<QString> error = co_await answer;
    co_return error;
}

namespace sim {

QUrl installApp(const InstalledApp& app)
{
    InstalledApp entry = app;
    entry.path = workspaceAppsCleanPath(app.path);
    // Appended without a check for duplicates. Where two entries share a path, bundleAt() returns
    // the one installed first.
    workspaceAppsState().installed.append(entry);
    // Without a name of its own the app keeps whatever displayName() finds, in the end its file
    // name.
    if (!app.displayName.isEmpty())
        setDisplayName(entry.path, app.displayName);
    return bundleURL(entry.path);
}

void setDefaultApplication(const QString& scheme, const QString& appPath)
{
    // Sets the default directly: no dialog, no counted request and no check that the app takes the
    // scheme. defaultHandler() ignores the choice until an installed app at that path does.
    applyDefault(scheme.toLower(), workspaceAppsCleanPath(appPath));
}

void setDefaultAppChangesAsk(bool ask)
{
    workspaceAppsState().asks = ask;
}

void setDefaultAppChangesRefused(bool refused)
{
    workspaceAppsState().refused = refused;
}

AXElement defaultAppDialog()
{
    // An empty element when no dialog is open.
    return workspaceAppsState().dialog ? workspaceAppsState().dialog->window : AXElement();
}

void answerDefaultAppDialog(bool change)
{
    // Closes the dialog at once, where a button press waits for the event loop. The app's
    // coroutine still resumes from the loop, so let it run before checking the outcome. Without a
    // dialog nothing happens.
    closeDialog(change);
}

int defaultAppRequests()
{
    return workspaceAppsState().requests;
}

} // namespace sim

} // namespace tumblers::platform
