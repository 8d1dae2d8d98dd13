#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tumblers::platform {

enum class AXError { success, failure, apiDisabled, cannotComplete, attributeUnsupported, actionUnsupported,
                     invalidElement, noValue };

// An element of another app's accessibility tree (an app, a window, a button …).
class AXElement {
public:
    AXElement() = default;

    // The application element of a running app.
    static AXElement application(qint32 pid);

    bool isValid() const { return id_ != 0; }
    qint32 pid() const { return pid_; }
    quint64 id() const { return id_; }
    bool operator==(const AXElement& other) const { return id_ == other.id_; }

    // Invalid when the attribute is missing, the element is gone or the app is not trusted.
    QVariant attribute(const QString& name, AXError* error = nullptr) const;
    // Element-valued attributes ("AXWindows", "AXChildren", "AXFocusedWindow" …).
    QList<AXElement> elements(const QString& name, AXError* error = nullptr) const;
    AXElement element(const QString& name, AXError* error = nullptr) const;

    AXError setAttribute(const QString& name, const QVariant& value);
    AXError perform(const QString& action);
    void setMessagingTimeout(double seconds);

private:
    friend struct AXAccess;
    AXElement(qint32 pid, quint64 id) : pid_(pid), id_(id) {}
    qint32 pid_ = 0;
    quint64 id_ = 0;
};

struct Accessibility {
    // Whether this app may use Accessibility; with `prompt`, the system offers its permission dialog.
    static bool isTrusted(bool prompt = false);
};

} // namespace tumblers::platform

Q_DECLARE_METATYPE(tumblers::platform::AXElement)
