#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace tumblers::platform {

// The Shortcuts registry: the actions the app offers, the things they take (entities) with their
// queries, and the ready-made app shortcuts with their phrases. The system calls performs and queries
// on threads of its own pool.
struct Intents {
    struct Parameter {
        enum class Kind { entity, integer, text };
        QString name;  // the property name: "tumbler"
        QString title; // "Switch"
        Kind kind = Kind::text;
        QString entity; // the entity type of an entity parameter: "Switch"
        bool optional = false;
        bool stepper = false; // an integer entered with a stepper
    };

    // What a perform is handed: an entity parameter as its identifier (text), an integer as a qint64,
    // a text as text; a parameter without a value is left out.
    using Values = QVariantMap;

    struct Outcome {
        std::optional<bool> value;      // the answer of a question
        std::optional<QString> failure; // the sentence shown when the action failed
    };

    struct Action {
        QString name;  // the type name: "TurnSwitchOn"
        QString title; // "Turn a Switch On"
        QList<Parameter> parameters;
        // The summary with {parameter} tokens; none: the system's default.
        std::optional<QString> summary;
        // Parameters listed under the summary.
        QStringList underSummary;
        bool returnsBoolean = false;
        // Called on a pool thread.
        std::function<Outcome(const Values&)> perform;
    };

    // One thing as Shortcuts shows it.
    struct Entity {
        QString id;
        QString title;
        QString symbol; // a system symbol's name; may be empty
    };

    // An entity type and its query; every function is called on a pool thread.
    struct EntityType {
        QString name; // "Switch"
        std::function<QList<Entity>(const QStringList& ids)> entitiesFor;
        std::function<QList<Entity>(const QString& text)> entitiesMatching; // none: no string search
        std::function<QList<Entity>()> suggested;
        std::function<std::optional<Entity>()> defaultResult; // none: no default
    };

    // A ready-made shortcut: "{app}" in a phrase is the app's name, "{parameter}" each suggested value.
    struct AppShortcut {
        QString action;
        QStringList phrases;
        QString shortTitle;
        QString symbol;
    };

    static void registerAction(Action action);
    static void registerEntity(EntityType type);
    static void setAppShortcuts(QList<AppShortcut> shortcuts);
    // Asks the system to read the suggested values of the app shortcuts' parameters again and expand
    // their phrases; returns at once.
    static void updateAppShortcutParameters();

    // The requests of the system's side, relayed from outside (a second launch of the app); each is
    // worked on the pool and `done` is called on the main thread with the text to print and the status
    // to end with (0 done, 1 the action failed, 2 the request does not read).
    struct Answer {
        int status = 0;
        QString text;
    };
    // The actions, the suggested things (the default marked) and the app shortcuts' phrases as last
    // expanded.
    static void list(std::function<void(Answer)> done);
    // One action with "name=value" arguments: a tumbler by its raw value, a mode by its identifier or
    // name.
    static void run(const QString& action, const QStringList& arguments, std::function<void(Answer)> done);
    // The app shortcut with that expanded phrase.
    static void say(const QString& phrase, std::function<void(Answer)> done);

    // Whether the system has given up on its calls (the app is ending): a perform waiting for its
    // answer stops waiting.
    static bool abandoned();
};

} // namespace tumblers::platform
