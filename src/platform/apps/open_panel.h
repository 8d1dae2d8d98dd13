#pragma once

#include <QColor>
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

    // Run modally for applications: only application bundles may be chosen, folders may not; the
    // panel starts in `directory` ("/Applications"). The chosen app's file URL, or none on Cancel.
    static std::optional<QUrl> chooseApplication(const QString& directory);
};

// The system's sampler that picks the colour of any point of the screen.
struct ColorSampler {
    // `done` gets the colour picked (sRGB), or none when the user cancelled.
    static void show(std::function<void(std::optional<QColor> color)> done);
};

} // namespace tumblers::platform
