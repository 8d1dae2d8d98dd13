#pragma once

#include "platform/runtime/objects.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace tumblers {

// The system's background sounds (the comfort sounds of the hearing settings), reached through the
// settings object of a private framework. Missing pieces give neutral answers.
struct BackgroundSounds {
    struct Sound {
        QString id;                    // the sound's "name": "Rain"
        QString name;                  // shown to the user
        platform::SystemObject object; // the framework's own sound object

        QColor color() const;
        QString symbol() const;
        bool operator==(const Sound& other) const { return id == other.id; }
    };

    static const QString frameworkPath;
    // The app's default that says the sounds are on because this app turned them on.
    static const QString startedHereKey; // "ambientSoundStartedHere"

    // The comfort-sounds settings object, found on first use and kept; nil when unavailable.
    static platform::SystemObject settings();

    static bool isAvailable();
    static bool isOn();
    // Throws TumblerError "Not on this Mac." without the settings object.
    static void set(bool on);

    // The sounds the system offers, in its group order; found on first use and kept.
    static QList<Sound> sounds();
    static std::optional<Sound> selected();
    static void select(const Sound& sound);

    // The relative volume from 0 to 1; 0.6 when unknown.
    static double volume();
    static void setVolume(double volume);

    // Turns the sounds off when this app turned them on (an earlier run that ended without doing
    // so included); true when they were on and were turned off. Never throws.
    static bool stopIfStartedHere();
};

} // namespace tumblers
