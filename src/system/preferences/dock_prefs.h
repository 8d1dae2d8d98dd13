#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tumblers::DockPrefs {
Q_NAMESPACE

// The screen edge the Dock sits on.
enum class Edge { left, bottom, right };
Q_ENUM_NS(Edge)

QString rawValue(Edge edge);
std::optional<Edge> edgeFromRaw(const QString& raw);
QList<Edge> allEdges();

// "orientation" of "com.apple.dock": left or right when it says so, bottom for anything else.
Edge edge();
// "magnification" of "com.apple.dock"; false unless a Boolean true is stored.
bool magnifies();
// "autohide" of "com.apple.dock", the same way.
bool autohides();

// These go through System Events and throw what Script::run throws.
void setAutohides(bool autohides);
void setMagnifies(bool magnifies);
void setEdge(Edge edge);

} // namespace tumblers::DockPrefs
