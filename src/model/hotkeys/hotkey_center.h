#pragma once

#include "model/catalog/tumbler_id.h"
#include "model/hotkeys/hotkey.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <optional>
#include <variant>

namespace tumblers {

// The global keyboard shortcuts: which combination triggers which target, stored in the app's
// defaults under "hotkeys". Lives on the GUI thread.
class HotkeyCenter : public QObject {
    Q_OBJECT
public:
    // What a shortcut triggers: a mode, a tumbler, the palette, the hidden icons or push-to-talk.
    class Target {
    public:
        struct Palette {
            bool operator==(const Palette&) const = default;
        };
        struct HiddenIcons {
            bool operator==(const HiddenIcons&) const = default;
        };
        struct PushToTalk {
            bool operator==(const PushToTalk&) const = default;
        };

        static Target mode(const QUuid& id) { return Target(id); }
        static Target tumbler(const TumblerID& id) { return Target(id); }
        static Target palette() { return Target(Palette{}); }
        static Target hiddenIcons() { return Target(HiddenIcons{}); }
        static Target pushToTalk() { return Target(PushToTalk{}); }

        // The payload of a mode or a tumbler target.
        std::optional<QUuid> mode() const;
        std::optional<TumblerID> tumbler() const;

        // The storage key: "recording", "mode:<UUID>", a tumbler's raw value, "palette",
        // "hiddenIcons" or "pushToTalk".
        QString key() const;
        // The target a storage key names, or nothing.
        static std::optional<Target> fromKey(const QString& key);

        friend bool operator==(const Target&, const Target&) = default;
        friend size_t qHash(const Target& target, size_t seed = 0) { return target.hash(seed); }

    private:
        size_t hash(size_t seed) const;

        using Value = std::variant<QUuid, TumblerID, Palette, HiddenIcons, PushToTalk>;
        explicit Target(Value value) : value_(std::move(value)) {}
        Value value_;
    };

    static HotkeyCenter& shared();
    // Reads the stored table over the default bindings; registers nothing.
    HotkeyCenter();
    ~HotkeyCenter() override;

    const QHash<Target, Hotkey>& bindings() const { return bindings_; }
    std::optional<Hotkey> binding(const Target& target) const;
    // Binds the combination to the target (taking it from any other target), or unbinds the target
    // when there is none; then saves and registers all again.
    void set(const std::optional<Hotkey>& hotkey, const Target& target);

    // The default bindings: ⌃⌥⌘R for Recording Mode, ⌃⌥Space for the palette.
    static const QHash<Target, Hotkey>& defaults();

    // While true no hot key is registered; every assignment registers all again.
    bool suspended() const { return suspended_; }
    void setSuspended(bool suspended);

    // Installs the handler of hot-key presses once and registers every binding.
    void start();
    bool isStarted() const { return handler_; }

    // The palette as the palette shortcut sees it; the views install it at launch.
    struct PaletteWindow {
        std::function<bool()> shown;
        std::function<void()> open;
        std::function<void()> close;
    };
    static void setPaletteWindow(PaletteWindow window);

    // The signature of the app's hot keys ("TUMR").
    static constexpr quint32 signature = 0x54554D52;

Q_SIGNALS:
    void bindingsChanged();
    void suspendedChanged();

private:
    // Writes the whole table under "hotkeys", with "" for each default target left unbound.
    void save() const;
    // Ends push-to-talk, unregisters every hot key and, once started and not suspended, registers
    // every binding under a new id.
    void registerAll();
    // What a hot key's press and release do.
    void fire(quint32 id);
    void release(quint32 id);

    QHash<Target, Hotkey> bindings_;
    bool suspended_ = false;
    std::map<quint32, std::pair<quint64, Target>> registered_;
    bool handler_ = false;
    quint32 nextID_ = 1;
};

} // namespace tumblers
