#pragma once

#include "model/mode_tint.h"

#include <QHash>
#include <QList>
#include <QObject>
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

    bool operator==(const CustomSwitch&) const = default;
};

// The user-defined tumblers, in the user's order.
class CustomSwitches : public QObject {
    Q_OBJECT

public:
    CustomSwitches();
    ~CustomSwitches() override;

    static CustomSwitches& shared();

    const QList<CustomSwitch>& switches() const { return switches_; }
    // Replaces the list and rebuilds cache() and order(); switchesChanged only on a real change.
    void setSwitches(QList<CustomSwitch> switches);

    // The switch with that identifier, from the lookup rebuilt on every change of the list;
    // nothing once it is removed (or before the list is first read).
    static std::optional<CustomSwitch> cached(const QUuid& id);
    // The switches' identifiers in list order.
    static const QList<QUuid>& order();

signals:
    void switchesChanged();

private:
    void rebuildIndex();

    QList<CustomSwitch> switches_;
};

} // namespace tumblers
