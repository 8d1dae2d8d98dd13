#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tumblers::platform {

// The system's panel for choosing a file, shown without blocking.
struct OpenPanel {
    struct Options {
        bool imagesOnly = false; // the image content type
        bool multipleFiles = false;
        bool directories = false;
        QString message;
    };
    // `done` gets whether the user chose OK and the file chosen (none for Cancel, or an OK without one).
    static void begin(const Options& options, std::function<void(bool ok, std::optional<QUrl> url)> done);

    // A panel for applications, run modally: only application bundles may be chosen, folders may not.
    struct ApplicationOptions {
        QString directory;          // where it starts: "/Applications"
        bool multipleFiles = false; // several apps at once
        QString prompt;             // the confirm button's title; the system's own when empty
        bool operator==(const ApplicationOptions&) const = default;
    };
    // The chosen apps' file URLs in the panel's order, or none on Cancel.
    static std::optional<QList<QUrl>> chooseApplications(const ApplicationOptions& options);
    // One app from `directory`: its file URL, or none on Cancel.
    static std::optional<QUrl> chooseApplication(const QString& directory);
};

// The system's sampler that picks the colour of any point of the screen.
struct ColorSampler {
    // `done` gets the colour picked (sRGB), or none when the user cancelled.
    static void show(std::function<void(std::optional<QColor> color)> done);
};

} // namespace tumblers::platform
