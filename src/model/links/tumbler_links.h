#pragma once

#include "model/catalog/off_timer.h"
#include "model/catalog/tumbler_id.h"
#include "model/settings/settings_section.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

namespace tumblers {

// The app's links, "tumblers://<host>/<verb>?<query>": the palette, Recording Mode, a mode, the
// settings, or a tumbler with an off-time and a look. Main actor; nothing is reported back.
struct TumblerLinks {
    // The windows a link opens; the views install them at launch.
    struct Windows {
        std::function<void()> openPalette;
        std::function<bool()> paletteShown;
        std::function<void()> closePalette;
        std::function<void(std::optional<SettingsSection>)> openSettings;
    };
    static void setWindows(Windows windows);

    // Reads the link now and acts on it in a task of its own.
    static void handle(const QUrl& url);

    // true for "on" and "start", false for "off" and "stop", none for any other verb.
    static std::optional<bool> wanted(const QString& verb);
    // Starts, stops or toggles one mode; a link's timer replaces the mode's own for this run.
    static QCoro::Task<> mode(QUuid id, QString verb, std::optional<OffTimer> timer);
    // Sets a look, then switches one tumbler; a link's timer governs this run only. Where switching
    // by hand asks first (the Trash, the other apps, Bluetooth with input devices), the link asks too.
    static QCoro::Task<> tumbler(TumblerID id, QString verb, std::optional<OffTimer> timer,
                                 std::optional<QString> look);

    // A span: "45", "2h", "1h30m" → after(minutes); none for what does not read or is under a minute.
    static std::optional<OffTimer> span(const std::optional<QString>& text);
    // A clock time: "7pm", "7:30am", "19:45" → at(hour, minute); none for what does not read.
    static std::optional<OffTimer> clock(const std::optional<QString>& text);
};

} // namespace tumblers
