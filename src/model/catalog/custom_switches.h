#pragma once

#include "model/catalog/mode_tint.h"
#include "system/tools/command.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>

namespace tumblers {

// A user-defined tumbler: what it is called, how it looks and what turning it on and off runs.
struct CustomSwitch {
    Q_GADGET

public:
    // What `on`, `off` and `state` hold: command lines, the names of two shortcuts, or the one
    // command line of an action. Raw value: the case name.
    enum class Kind { command, shortcut, action };
    Q_ENUM(Kind)

    QUuid id = QUuid::createUuid();
    QString name;
    QString detail;
    QString symbol = QStringLiteral("terminal.fill");
    ModeTint tint = ModeTint::blue;
    Kind kind = Kind::command;
    QString on;
    QString off;
    QString state;

    // A command switch with a state command that is more than blanks and tabs.
    bool readsState() const;
    // Named and with an on text, and, unless it is an action, an off text (none of them blank).
    bool isComplete() const;

    // One object with the nine fields as strings under their own names; the id in upper case.
    QJsonObject toJson() const;
    // Throws DecodingError for a missing key, a value that is no string, or an id, tint or kind
    // that names nothing. Other keys are ignored.
    static CustomSwitch fromJson(const QJsonValue& value);

    bool operator==(const CustomSwitch&) const = default;
};

// The user-defined tumblers, in the user's order, kept in "custom-switches.json" in the app's
// Application Support folder. Lives on the GUI thread.
class CustomSwitches : public QObject {
    Q_OBJECT

public:
    // Reads the file; a missing, unreadable or undecodable file gives an empty list.
    CustomSwitches();
    ~CustomSwitches() override;

    static CustomSwitches& shared();

    const QList<CustomSwitch>& switches() const { return switches_; }
    // Replaces the list, saves it and rebuilds cache() and order(); switchesChanged only on a real change.
    void setSwitches(QList<CustomSwitch> switches);

    // Saves an edited switch in place, or appends a new one and gives its tumbler a place at the end
    // of the panel's first shelf. Then reads the tumblers back (after returning).
    void update(const CustomSwitch& item);
    // Deletes a switch with its tumbler's place in the panel and its hotkey: at once when its tumbler
    // is off and idle. Otherwise, after returning, a change under way ends first, a tumbler that is on
    // then is turned off, and the switch is deleted whether or not turning it off worked. Deleting a
    // switch whose deletion is under way again does nothing.
    void remove(const QUuid& id);
    // Moves the switches at the `source` offsets to before the one at `destination`, as a list view does.
    void move(const QList<int>& source, int destination);

    // The switch with that identifier, from the lookup rebuilt on every change of the list;
    // nothing once it is removed (or before the list is first read).
    static std::optional<CustomSwitch> cached(const QUuid& id);
    // The switches' identifiers in list order.
    static const QList<QUuid>& order();

    // Where the list is kept.
    static QString file();
    // The file's bytes: a pretty-printed JSON array, keys in alphabetical order, "/" escaped.
    static QByteArray encode(const QList<CustomSwitch>& switches);
    // Throws DecodingError when the bytes are not such an array.
    static QList<CustomSwitch> decode(const QByteArray& bytes);

    // The user's shell: SHELL, or "/bin/zsh" when it is not set.
    static QString shell();
    // Runs one command line as `shell -lc line` and hands its output back unchanged.
    static QCoro::Task<Command::Output> run(QString line);
    // Turns a user-defined tumbler on or off: runs its command line or its shortcut. Throws
    // TumblerError (failed) with what the command wrote to standard error, or its exit status.
    static QCoro::Task<> perform(CustomSwitch item, bool on);
    // Runs the state command: on when it exits 0. Nothing without a state command; never throws.
    static QCoro::Task<std::optional<bool>> readState(CustomSwitch item);

Q_SIGNALS:
    void switchesChanged();

private:
    void save();
    void rebuildIndex();
    void forget(const QUuid& id);
    // Deletes the switches whose tumblers have become idle; turns off those that are on first.
    void carryOnRemovals();
    static QCoro::Task<> turnOffAndForget(QPointer<CustomSwitches> self, QUuid id);

    QList<CustomSwitch> switches_;
    // A deletion under way: it waits until its tumbler is idle, then turns it off when it is on by then
    // (or, with `turnOff`, was on and idle when deleted) and deletes it.
    struct Removal {
        bool turnOff = false;
        bool turningOff = false;
    };
    QHash<QUuid, Removal> removals_;
    // The file was there but could not be read: it is set aside before anything is written over it.
    bool unreadable_ = false;
};

} // namespace tumblers
