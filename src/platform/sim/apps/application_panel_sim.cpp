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

struct State {
    QList<std::optional<QString>> answers;
    int runs = 0;
    QString directory;
};

State& state()
{
    return sim::freshState<State>();
}

bool hasDisplay()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
           QGuiApplication::platformName() != QLatin1String("offscreen") &&
           QGuiApplication::platformName() != QLatin1String("minimal");
}

// A file dialog on the simulated Mac's disk; the answer in the Mac's own paths.
std::optional<QString> askOnDisplay(const QString& directory)
{
    const QString root = QDir::cleanPath(systemPath(QStringLiteral("/")));
    QDir().mkpath(systemPath(directory));
    QFileDialog dialog(nullptr, QString(), systemPath(directory));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setNameFilter(QStringLiteral("Applications (*.app)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = QDir::cleanPath(dialog.selectedFiles().constFirst());
    // Only an app bundle inside the Mac counts.
    if (!chosen.startsWith(root + u'/') || !chosen.endsWith(QStringLiteral(".app")))
        return std::nullopt;
    return chosen.mid(root.size());
}

} // namespace

std::optional<QUrl> OpenPanel::chooseApplication(const QString& directory)
{
    State& held = state();
    ++held.runs;
    held.directory = directory;
    std::optional<QString> path;
    if (!held.answers.isEmpty())
        path = held.answers.takeFirst();
    else if (hasDisplay())
        path = askOnDisplay(directory);
    if (!path)
        return std::nullopt;
    return QUrl::fromLocalFile(*path);
}

namespace sim {

void answerApplicationPanel(const std::optional<QString>& path)
{
    state().answers.append(path);
}

int openPanelRuns()
{
    return state().runs;
}

QString openPanelDirectory()
{
    return state().directory;
}

} // namespace sim

} // namespace tumblers::platform
