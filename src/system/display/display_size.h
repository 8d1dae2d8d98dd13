#pragma once

#include "platform/screens/displays.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace tumblers {

// A display size in points that a mode asks for. Stored as {"width": w, "height": h}.
struct RecordingSize {
    qint64 width = 0;
    qint64 height = 0;

    // "1920x1080": the identity in lists, and the older stored text.
    QString id() const;
    // Reads the older text: the pieces between lower-case x's, of which exactly two must be integers.
    static std::optional<RecordingSize> fromStored(const QString& stored);
    // The distinct sizes the main display offers, largest first.
    static QList<RecordingSize> available();

    QJsonObject toJson() const;
    // Throws DecodingError.
    static RecordingSize fromJson(const QJsonValue& value);

    bool operator==(const RecordingSize&) const = default;
};

size_t qHash(const RecordingSize& size, size_t seed = 0);

// One display-mode change, enough to undo it.
struct DisplayChange {
    platform::DisplayID display = 0;
    qint32 before = 0;          // the earlier mode's IOKit identifier
    qint64 beforeWidth = 0;
    qint64 beforeHeight = 0;
    qint64 beforePixelWidth = 0;

    QJsonObject toJson() const;
    // All five keys are required; throws DecodingError.
    static DisplayChange fromJson(const QJsonValue& value);

    bool operator==(const DisplayChange&) const = default;
};

// Listing, choosing, applying and restoring display modes. Main thread.
struct DisplaySize {
    // The display's modes usable for the desktop, by width, height, pixel width and refresh rate,
    // each larger first; empty for a display that is not there.
    static QList<platform::DisplayMode> modes(platform::DisplayID display);
    // Switches the main display to the size for this login session. None when nothing had to change
    // (or the current mode cannot be read). Throws failed "This display doesn’t offer that
    // resolution." or "macOS didn't accept the change.".
    static std::optional<DisplayChange> set(const RecordingSize& size);
    // Puts the earlier mode back on the recorded display; every failure is dropped.
    static void restore(const DisplayChange& change);

private:
    static void apply(const platform::DisplayMode& mode, platform::DisplayID display);
};

} // namespace tumblers
