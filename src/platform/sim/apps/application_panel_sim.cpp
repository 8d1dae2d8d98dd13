// The simulated Mac's open panel for choosing applications: scripted answers in tests, a file dialog
// on the simulated "/Applications" with a display.

#include "platform/apps/open_panel.h"

#include "platform/core/home.h"
#include "platform/sim/apps/open_panel_control.h"
#include "platform/sim/fresh_state.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QList>

namespace tumblers::platform {

namespace {

// An empty optional among `answers` is a scripted Cancel, which is not the same as having no
// answer queued.
struct ApplicationPanelState {
    QList<std::optional<QStringList>> answers;
    int runs = 0;
    std::optional<OpenPanel::ApplicationOptions> last;
};

ApplicationPanelState& applicationPanelState()
{
    return sim::freshState<ApplicationPanelState>();
}

bool applicationPanelHasDisplay()
{
    // The type check comes first: without a QGuiApplication there is no platform to show a dialog
    // on.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
           QGuiApplication::platformName() != QLatin1String("offscreen") &&
           QGuiApplication::platformName() != QLatin1String("minimal");
}

// A file dialog on the simulated Mac's disk; the answer in the Mac's own paths.
std::optional<QString> askOnDisplay(const OpenPanel::ApplicationOptions& options)
{
    const QString& directory = options.directory;
    // The folder on the real disk that stands for the Mac's "/". It is cleaned like the chosen
    // path below, so that the two can be compared as text.
    const QString root = QDir::cleanPath(systemPath(QStringLiteral("/")));
    // Makes sure that the starting folder exists before the dialog opens in it.
    QDir().mkpath(systemPath(directory));
    QFileDialog dialog(nullptr, QString(), systemPath(directory));
    // An app bundle is a folder, so the dialog must choose directories.
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setNameFilter(QStringLiteral("Applications (*.app)"));
    if (!options.prompt.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, options.prompt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = QDir::cleanPath(dialog.selectedFiles().constFirst());
    // Only an app bundle inside the Mac counts.
    if (!chosen.startsWith(root + u'/') || !chosen.endsWith(QStringLiteral(".app")))
        return std::nullopt;
    // With a root of "/tmp/mac", "/tmp/mac/Applications/Kite.app" becomes
    // "/Applications/Kite.app". The slash in the test above keeps out a neighbour such as
    // "/tmp/mac2/Kite.app".
    return chosen.mid(root.size());
}

} // namespace

// Takes a queued answer first, even on a display, then asks with the dialog, and otherwise answers
// Cancel. The run is counted and its options kept before that, so cancelled runs are recorded too.
std::optional<QList<QUrl>> OpenPanel::chooseApplications(const ApplicationOptions& options)
{
    ApplicationPanelState& held = applicationPanelState();
    ++held.runs;
    held.last = options;
    std::optional<QStringList> paths;
    if (!held.answers.isEmpty()) {
        // A scripted Cancel leaves `paths` empty and ends here as well, without falling through to
        // the dialog.
        paths = held.answers.takeFirst();
    } else if (applicationPanelHasDisplay()) {
        // The chooser on a display takes one app at a time.
        if (const std::optional<QString> path = askOnDisplay(options))
            paths = QStringList{*path};
    }
    if (!paths)
        return std::nullopt;
    // A scripted empty list comes back as an empty list, not as Cancel.
    QList<QUrl> urls;
    for (const QString& path : *paths)
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

// Counts as a run like any other. Of several scripted apps it takes the first; an empty list reads
// as no choice.
std::optional<QUrl> OpenPanel::chooseApplication(const QString& directory)
{
    const std::optional<QList<QUrl>> urls = chooseApplications({.directory = directory});
    if (!urls || urls->isEmpty())
        return std::nullopt;
    return urls->constFirst();
}

namespace sim {

void answerApplicationPanel(const std::optional<QString>& path)
{
    applicationPanelState().answers.append(path ? std::optional(QStringList{*path}) : std::nullopt);
}

void answerApplicationPanel(const QStringList& paths)
{
    applicationPanelState().answers.append(paths);
}

std::optional<OpenPanel::ApplicationOptions> lastApplicationPanel()
{
    return applicationPanelState().last;
}

int openPanelRuns()
{
    return applicationPanelState().runs;
}

QString openPanelDirectory()
{
    // Empty until a panel has run.
    return applicationPanelState().last ? applicationPanelState().last->directory : QString();
}

} // namespace sim

} // namespace tumblers::platform
