#pragma once

#include "platform/input/accessibility.h"

#include <QVariantMap>

#include <functional>

namespace tumblers::platform::sim {

void setAccessibilityTrusted(bool trusted);
// How often the app asked with the system's prompt.
int accessibilityPrompts();

// Adds an element under `parent`, listed in the parent's element-valued attribute `listedAs`
// ("AXWindows", "AXChildren"); its own attributes are `attributes` ("AXRole", "AXTitle" …). The element
// belongs to the parent's process unless `ownerPid` names another (a status item in the menu-bar
// agent's tree belongs to its app).
AXElement addElement(const AXElement& parent, const QString& listedAs, const QVariantMap& attributes,
                     qint32 ownerPid = 0);
// Makes `target` the value of a single element-valued attribute of `element` ("AXFocusedWindow").
void linkElement(const AXElement& element, const QString& name, const AXElement& target);
void removeElement(const AXElement& element);

// What happens when the app performs an action on the element (default: success, recorded).
void onAction(const AXElement& element, const QString& action, std::function<AXError()> handler);
// Reading the attribute fails with the error (cannotComplete: the app did not answer in time).
void failReading(const AXElement& element, const QString& name, AXError error);
// The attribute refuses to be set (answers the error).
void refuseSetting(const AXElement& element, const QString& name, AXError error);

// Actions performed and attributes set, as "<id> <name>", oldest first.
QStringList accessibilityJournal();

} // namespace tumblers::platform::sim
