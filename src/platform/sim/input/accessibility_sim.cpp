// The simulated Mac's accessibility trees: one application element per running app, with windows and
// other elements that tests add. Setting "AXHidden" on an application element hides the app; its
// "AXChildren" list its windows first.

#include "platform/input/accessibility.h"

#include "platform/sim/fresh_state.h"
#include "platform/sim/input/accessibility_control.h"
#include "platform/sim/apps/workspace_control.h"
#include "platform/apps/workspace.h"

#include <QHash>

namespace tumblers::platform {

namespace {

// Keeps the accessibility trees as one flat table of nodes keyed by id; an AXElement carries a pid
// and an id, and parents refer to children through lists of ids. The AXElement methods that read,
// set or perform check the trust flag first, then resolve the id through node(), and let an error
// planted by a test win over the stored value. The sim functions edit the same table without the
// trust check, so a test can build a tree before it grants trust. Hiding is the exception: it
// lives in the simulated workspace.
struct Node {
    qint32 pid = 0;
    QVariantMap attributes;
    QHash<QString, QList<quint64>> lists;  // element-valued attributes
    QHash<QString, std::function<AXError()>> actions;
    QHash<QString, AXError> refused;
    QHash<QString, AXError> unreadable;
};

struct AccessibilityState {
    bool trusted = false;
    int prompts = 0;
    // Counts up without reusing ids, so until a reset an element kept after its removal cannot
    // come to mean a newer node. No node gets id 0.
    quint64 next = 1;
    QHash<quint64, Node> nodes;
    QHash<qint32, quint64> applications;
    QStringList journal;
};

AccessibilityState& accessibilityState()
{
    return sim::freshState<AccessibilityState>();
}

// Resolves an id to its node, or null when it is unknown or its owner has quit. The owner is the
// node's own pid, so a status item listed under another process goes with its own app. The pointer
// leads into the hash: adding or removing nodes may invalidate it.
Node* node(quint64 id)
{
    auto& nodes = accessibilityState().nodes;
    auto it = nodes.find(id);
    if (it == nodes.end())
        return nullptr;
    // Elements of an app that quit are gone.
    if (!Workspace::shared().app(it->pid))
        return nullptr;
    return &it.value();
}

} // namespace

struct AXAccess {
    static AXElement make(qint32 pid, quint64 id) { return AXElement(pid, id); }
};

AXElement AXElement::application(qint32 pid)
{
    AccessibilityState& s = accessibilityState();
    // A second call for the same pid finds the first id, so elements of one app compare and
    // journal alike.
    if (auto it = s.applications.find(pid); it != s.applications.end())
        return AXElement(pid, it.value());
    const quint64 id = s.next++;
    Node n;
    n.pid = pid;
    n.attributes.insert(QStringLiteral("AXRole"), QStringLiteral("AXApplication"));
    s.nodes.insert(id, n);
    s.applications.insert(pid, id);
    return AXElement(pid, id);
}

QVariant AXElement::attribute(const QString& name, AXError* error) const
{
    auto fail = [error](AXError e) {
        if (error)
            *error = e;
        return QVariant();
    };
    if (!accessibilityState().trusted)
        return fail(AXError::apiDisabled);
    const Node* n = node(id_);
    if (!n)
        return fail(AXError::invalidElement);
    // Comes before the hidden state, the lists and the plain values, so a planted failure hides
    // whichever of them the name would give.
    if (auto it = n->unreadable.constFind(name); it != n->unreadable.constEnd())
        return fail(it.value());
    if (name == QLatin1String("AXHidden") && n->attributes.value(QStringLiteral("AXRole")) == "AXApplication") {
        if (error)
            *error = AXError::success;
        return QVariant(Workspace::shared().app(pid_)->hidden);
    }
    // An application's children are its windows, then whatever else it lists.
    const bool appChildren = name == QLatin1String("AXChildren")
        && n->attributes.value(QStringLiteral("AXRole")) == "AXApplication"
        && n->lists.contains(QStringLiteral("AXWindows"));
    if (n->lists.contains(name) || appChildren) {
        // With AXWindows holding 2 and 3 and AXChildren holding 4, the children read as 2, 3, 4.
        // Without an AXChildren list the windows alone are the answer.
        QList<quint64> ids = n->lists.value(name);
        if (appChildren)
            ids = n->lists.value(QStringLiteral("AXWindows")) + ids;
        QList<AXElement> list;
        for (quint64 child : std::as_const(ids)) {
            // The element takes the pid from the child's node, which may differ from the parent's.
            if (auto found = accessibilityState().nodes.constFind(child); found != accessibilityState().nodes.constEnd())
                list.append(AXElement(found->pid, child));
        }
        if (error)
            *error = AXError::success;
        return QVariant::fromValue(list);
    }
    if (!n->attributes.contains(name))
        return fail(AXError::noValue);
    if (error)
        *error = AXError::success;
    return n->attributes.value(name);
}

QList<AXElement> AXElement::elements(const QString& name, AXError* error) const
{
    // A failed read or a plain value such as a title converts to an empty list; only the error
    // tells a failure from an empty answer.
    return attribute(name, error).value<QList<AXElement>>();
}

AXElement AXElement::element(const QString& name, AXError* error) const
{
    const QList<AXElement> list = elements(name, error);
    return list.isEmpty() ? AXElement() : list.first();
}

AXError AXElement::setAttribute(const QString& name, const QVariant& value)
{
    if (!accessibilityState().trusted)
        return AXError::apiDisabled;
    Node* n = node(id_);
    if (!n)
        return AXError::invalidElement;
    // A refused attribute returns before the journal line, so only accepted settings are recorded.
    if (auto it = n->refused.find(name); it != n->refused.end())
        return it.value();
    accessibilityState().journal.append(QStringLiteral("%1 %2").arg(id_).arg(name));
    if (name == QLatin1String("AXHidden") && n->attributes.value(QStringLiteral("AXRole")) == "AXApplication") {
        // Passed on to the workspace and not stored in the node, since reading AXHidden asks the
        // workspace too.
        sim::setHidden(pid_, value.toBool());
        return AXError::success;
    }
    n->attributes.insert(name, value);
    return AXError::success;
}

AXError AXElement::perform(const QString& action)
{
    if (!accessibilityState().trusted)
        return AXError::apiDisabled;
    Node* n = node(id_);
    if (!n)
        return AXError::invalidElement;
    // Recorded before the handler runs, so an action that answers an error is in the journal as
    // well.
    accessibilityState().journal.append(QStringLiteral("%1 %2").arg(id_).arg(action));
    if (auto it = n->actions.find(action); it != n->actions.end())
        return it.value()();
    return AXError::success;
}

void AXElement::setMessagingTimeout(double)
{
    // Answers of the simulated Mac never keep the app waiting.
}

bool Accessibility::isTrusted(bool prompt)
{
    // Asking counts only while trust is missing, and it does not grant trust.
    if (prompt && !accessibilityState().trusted)
        ++accessibilityState().prompts;
    return accessibilityState().trusted;
}

namespace sim {

void setAccessibilityTrusted(bool trusted)
{
    accessibilityState().trusted = trusted;
}

int accessibilityPrompts()
{
    return accessibilityState().prompts;
}

AXElement addElement(const AXElement& parent, const QString& listedAs, const QVariantMap& attributes,
                     qint32 ownerPid)
{
    AccessibilityState& s = accessibilityState();
    auto it = s.nodes.find(parent.id());
    if (it == s.nodes.end())
        return {};
    const quint64 id = s.next++;
    Node n;
    n.pid = ownerPid > 0 ? ownerPid : it->pid;
    n.attributes = attributes;
    const qint32 pid = n.pid;
    s.nodes.insert(id, n);
    // The parent is looked up again because the insertion above may have moved the hash's entries,
    // leaving the earlier iterator unusable.
    s.nodes[parent.id()].lists[listedAs].append(id);
    return AXAccess::make(pid, id);
}

void linkElement(const AXElement& element, const QString& name, const AXElement& target)
{
    auto it = accessibilityState().nodes.find(element.id());
    if (it == accessibilityState().nodes.end())
        return;
    // A single value is a list of one, which element() reads as its first entry. An invalid target
    // drops the list.
    if (target.isValid())
        it->lists[name] = {target.id()};
    else
        it->lists.remove(name);
}

void removeElement(const AXElement& element)
{
    AccessibilityState& s = accessibilityState();
    s.nodes.remove(element.id());
    for (Node& n : s.nodes) {
        // A list emptied here stays in place, so reading it gives an empty list and not noValue.
        for (auto& list : n.lists)
            list.removeAll(element.id());
    }
}

void onAction(const AXElement& element, const QString& action, std::function<AXError()> handler)
{
    auto it = accessibilityState().nodes.find(element.id());
    if (it != accessibilityState().nodes.end())
        it->actions.insert(action, std::move(handler));
}

void failReading(const AXElement& element, const QString& name, AXError error)
{
    auto it = accessibilityState().nodes.find(element.id());
    if (it != accessibilityState().nodes.end())
        it->unreadable.insert(name, error);
}

void refuseSetting(const AXElement& element, const QString& name, AXError error)
{
    auto it = accessibilityState().nodes.find(element.id());
    if (it != accessibilityState().nodes.end())
        it->refused.insert(name, error);
}

QStringList accessibilityJournal()
{
    return accessibilityState().journal;
}

} // namespace sim

} // namespace tumblers::platform
