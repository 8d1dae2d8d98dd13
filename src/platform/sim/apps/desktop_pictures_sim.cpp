// The desktop pictures of the simulated Mac's screens, by screen number.

#include "platform/apps/workspace.h"

#include "platform/sim/fresh_state.h"
#include "platform/sim/apps/workspace_control.h"

#include <QFileInfo>
#include <QHash>

namespace tumblers::platform {

namespace {

// An empty `url` marks a screen whose picture is not known, though it may still have options.
struct Picture {
    QUrl url;
    std::optional<QVariantMap> options;
};

// While `failure` has text, every setDesktopImageURL() fails with it.
struct DesktopPicturesState {
    QHash<qint64, Picture> pictures;
    QString failure;
};

DesktopPicturesState& desktopPicturesState()
{
    return sim::freshState<DesktopPicturesState>();
}

} // namespace

std::optional<QUrl> Workspace::desktopImageURL(qint64 screenNumber) const
{
    // A screen never set and one set with an empty URL both answer with no picture.
    const auto it = desktopPicturesState().pictures.constFind(screenNumber);
    if (it == desktopPicturesState().pictures.constEnd() || it->url.isEmpty())
        return std::nullopt;
    return it->url;
}

std::optional<QVariantMap> Workspace::desktopImageOptions(qint64 screenNumber) const
{
    // For an unknown screen, value() gives a default Picture, whose options are absent.
    return desktopPicturesState().pictures.value(screenNumber).options;
}

bool Workspace::setDesktopImageURL(const QUrl& url, qint64 screenNumber, const QVariantMap& options, QString* error)
{
    DesktopPicturesState& s = desktopPicturesState();
    QString reason = s.failure;
    // A scripted failure goes before this check. The picture must be a regular local file, so a
    // folder is refused too.
    if (reason.isEmpty() && (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile()))
        reason = QStringLiteral("The file “%1” couldn’t be opened because there is no such file.").arg(url.fileName());
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        // Leaves the screen's earlier picture in place.
        return false;
    }
    s.pictures.insert(screenNumber, {url, options});
    return true;
}

namespace sim {

// Stores the picture without the file check above, so a path may name a file that does not exist.
void setDesktopPicture(qint64 screenNumber, const QString& path, const QVariantMap& options)
{
    desktopPicturesState().pictures.insert(screenNumber, {path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path), options});
}

void setDesktopPictureFailure(const QString& error)
{
    desktopPicturesState().failure = error;
}

} // namespace sim

} // namespace tumblers::platform
