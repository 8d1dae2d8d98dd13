#pragma once

#include "model/catalog/tumbler_id.h"
#include "model/hotkeys/shortcuts_entities.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUuid>

#include <exception>
#include <optional>

namespace tumblers {

// The one sentence a Shortcuts action fails with.
struct SwitchFailure : std::exception {
    explicit SwitchFailure(QString message) : message(std::move(message)), utf8_(this->message.toUtf8()) {}
    const char* what() const noexcept override { return utf8_.constData(); }
    QString message;

private:
    QByteArray utf8_;
};

// Switching shared by the three switch actions.
struct SwitchActions {
    // Refreshes, refuses what cannot switch, then sets the tumbler: on, off, or (none) the other way;
    // a one-shot action always runs. Minutes give this run its off-time and leave the stored off-timer
    // as it was. Throws SwitchFailure.
    static QCoro::Task<> set(TumblerID id, std::optional<bool> on, std::optional<qint64> minutes);
};

// Starting shared by the two mode actions.
struct ModeActions {
    // Starts the mode unless it runs; minutes give this run its timer. Throws SwitchFailure.
    static QCoro::Task<> start(QUuid id, std::optional<qint64> minutes);
};

// The actions offered to Shortcuts; each performs on the main actor.
struct TurnSwitchOn {
    TumblerID tumbler;
    std::optional<qint64> minutes;
    QCoro::Task<> perform() const;
};
struct TurnSwitchOff {
    TumblerID tumbler;
    QCoro::Task<> perform() const;
};
struct ToggleSwitch {
    TumblerID tumbler;
    QCoro::Task<> perform() const;
};
struct SwitchIsOn {
    TumblerID tumbler;
    QCoro::Task<bool> perform() const;
};
struct SetDefaultBrowser {
    QString name;
    QCoro::Task<> perform() const;
};
struct StartMode {
    ModeEntity mode;
    std::optional<qint64> minutes;
    QCoro::Task<> perform() const;
};
struct StopMode {
    ModeEntity mode;
    QCoro::Task<> perform() const;
};
struct ModeIsOn {
    ModeEntity mode;
    QCoro::Task<bool> perform() const;
};
struct StartRecordingMode {
    std::optional<qint64> minutes;
    QCoro::Task<> perform() const;
};
struct StopRecordingMode {
    QCoro::Task<> perform() const;
};
struct RecordingModeIsOn {
    QCoro::Task<bool> perform() const;
};

} // namespace tumblers
