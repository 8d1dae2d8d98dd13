/*
 * Keeps the tumblers the user defines: reads them from a JSON file, edits and saves the list, and
 * runs their commands or shortcuts. An edit builds a new list and passes it to setSwitches(),
 * which writes the file, rebuilds the index and then signals. The static lookups cached() and
 * order() read that index, not the object. Adding and deleting also touch the tumbler store, which
 * has its own order and its folded and hidden sets. A tumbler that is on or busy is deleted in
 * steps, driven by the store's busyChanged signal.
 */
#include "model/catalog/custom_switches.h"

#include "support/list_move.h"

#include "support/decoding_error.h"
#include "support/json_coding.h"
#include "support/raw_value.h"
#include "model/store/tumbler_store.h"
#include "platform/core/home.h"
#include "support/localization.h"
#include "support/shared.h"
#include "support/tasks.h"
#include "model/hotkeys/hotkey_center.h"
#include "system/tools/shortcuts.h"
#include "support/tumbler_error.h"
#include "support/notifying.h"
#include "support/aside_name.h"
#include "support/characters.h"
#include "support/logging.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace tumblers {

namespace {

// What the static lookups see: the switches by identifier, and the identifiers in list order. Both
// hold the same identifiers, each once, and are replaced together.
struct Index {
    QHash<QUuid, CustomSwitch> cache;
    QList<QUuid> order;
};

// Lives outside the CustomSwitches object and is made at first use, so a lookup before the list is
// loaded finds it empty instead of failing.
Index& index()
{
    static Index shared;
    return shared;
}

const QString fileName = QStringLiteral("custom-switches.json");

// --- Coding ------------------------------------------------------------------------------------

template <class E>
E requiredCase(const QJsonObject& object, const QString& key)
{
    const QString raw = json::string(object, key);
    if (const auto value = fromRaw<E>(raw))
        return *value;
    // The exception passes through fromJson() and decode(), so one unknown case makes the whole
    // file count as unreadable.
    throw DecodingError::dataCorrupted(QStringLiteral("Cannot initialize %1 from invalid String value %2")
                                           .arg(key, raw));
}

// A JSON string as the file writes it: UTF-8, with "/" escaped and control characters spelled out.
void appendString(QByteArray& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    // Walks bytes, not characters. The bytes of a non-ASCII letter are 0x80 or above and go out as
    // they are, so the text stays UTF-8.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (uchar(c) < 0x20) {
                out += "\\u00";
                out += hex[uchar(c) >> 4];
                out += hex[uchar(c) & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// --- Files -------------------------------------------------------------------------------------

void logFile(const QString& message)
{
    qCWarning(logCustomSwitches).noquote() << message;
}

// Moves an unreadable file out of the way under a name of its own; false when it stays where it is.
bool setAside(const QString& path)
{
    // With no file there is nothing to keep, so the caller may go on and write.
    if (!QFileInfo::exists(path))
        return true;
    // The test makes asideName() pass over names already taken. QFile::rename() does not overwrite
    // either, so a name taken in the meantime makes the move fail rather than destroy an older
    // copy.
    const QString aside = asideName(path, [](const QString& name) { return QFileInfo::exists(name); });
    if (!QFile::rename(path, aside)) {
        logFile(QStringLiteral("The unreadable user-defined tumblers in %1 could not be moved aside; the change is "
                               "not saved.").arg(path));
        return false;
    }
    logFile(QStringLiteral("The unreadable user-defined tumblers in %1 were moved aside to %2.").arg(path, aside));
    return true;
}

// --- Neighbours --------------------------------------------------------------------------------

// Reads every tumbler back so that a new or edited definition shows at once.
QCoro::Task<> refreshStore()
{
    co_await TumblerStore::shared().refresh();
}


// Takes the tumbler out of the store's folded and hidden sets, storing both.
void unfoldAndShow(TumblerStore& store, const TumblerID& tumbler)
{
    // Used both for a new tumbler, which should be in plain view, and for a deleted one, whose
    // identifier should not linger in either set.
    QSet<TumblerID> folded = store.folded();
    folded.remove(tumbler);
    store.setFolded(std::move(folded));
    QSet<TumblerID> hidden = store.hidden();
    hidden.remove(tumbler);
    store.setHidden(std::move(hidden));
}

} // namespace

// --- CustomSwitch --------------------------------------------------------------------------------

bool CustomSwitch::readsState() const
{
    if (kind != Kind::command)
        return false;
    // Only spaces and tabs count as blank here. A blank state line means there is nothing to ask,
    // and readState() then gives no answer rather than off.
    return std::any_of(state.begin(), state.end(),
                       [](QChar c) { return c != QLatin1Char(' ') && c != QLatin1Char('\t'); });
}

bool CustomSwitch::isComplete() const
{
    if (name.trimmed().isEmpty() || on.trimmed().isEmpty())
        return false;
    // An action needs no off text, so one with a name and an on text is complete; a command or
    // shortcut with a blank off text is not.
    return kind == Kind::action || !off.trimmed().isEmpty();
}

QJsonObject CustomSwitch::toJson() const
{
    // Each value has to be a string: encode() writes them with toString(), which yields an empty
    // string for a number or a Boolean.
    return QJsonObject{
        {QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("name"), name},
        {QStringLiteral("detail"), detail},
        {QStringLiteral("symbol"), symbol},
        {QStringLiteral("tint"), rawValue(tint)},
        {QStringLiteral("kind"), rawValue(kind)},
        {QStringLiteral("on"), on},
        {QStringLiteral("off"), off},
        {QStringLiteral("state"), state},
    };
}

CustomSwitch CustomSwitch::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::object(value);
    CustomSwitch item;
    item.id = json::uuid(json::required(object, QStringLiteral("id")));
    item.name = json::string(object, QStringLiteral("name"));
    item.detail = json::string(object, QStringLiteral("detail"));
    item.symbol = json::string(object, QStringLiteral("symbol"));
    item.tint = requiredCase<ModeTint>(object, QStringLiteral("tint"));
    item.kind = requiredCase<Kind>(object, QStringLiteral("kind"));
    item.on = json::string(object, QStringLiteral("on"));
    item.off = json::string(object, QStringLiteral("off"));
    item.state = json::string(object, QStringLiteral("state"));
    return item;
}

// --- CustomSwitches: the list and its file ------------------------------------------------------

CustomSwitches::CustomSwitches()
{
    QFile in(file());
    // A missing file, as on a first launch, is simply an empty list and does not set unreadable_.
    if (in.exists()) {
        try {
            // A file that cannot be opened takes the same path as one with bad contents, so it is
            // not overwritten as if it had been empty.
            if (!in.open(QIODevice::ReadOnly))
                throw DecodingError::dataCorrupted(in.errorString());
            QSet<QUuid> seen;
            QStringList repeated;
            // decode() finishes before the loop starts, so a bad entry anywhere in the file means
            // that none of its switches is taken.
            for (CustomSwitch& item : decode(in.readAll())) {
                // A repeated identifier keeps its first switch; the file, which holds the others too,
                // is kept aside before the next change.
                if (seen.contains(item.id)) {
                    // With the identifiers A, B, A the list gets the first A and B, and the second
                    // A is only named in the log.
                    repeated.append(item.id.toString(QUuid::WithoutBraces).toUpper());
                    continue;
                }
                seen.insert(item.id);
                switches_.append(std::move(item));
            }
            if (!repeated.isEmpty()) {
                unreadable_ = true;
                logFile(QStringLiteral("The user-defined tumblers in %1 repeat the identifier %2; the first switch of "
                                       "each is used and the file is moved aside before the next change.")
                            .arg(in.fileName(), repeated.join(QStringLiteral(", "))));
            }
        } catch (const DecodingError& error) {
            switches_.clear();
            // The file itself is left alone for now. save() sees the flag and moves the file aside
            // before it writes, so the user's text is not replaced by the empty list.
            unreadable_ = true;
            logFile(QStringLiteral("The user-defined tumblers in %1 could not be read (%2); the file is moved aside "
                                   "before the next change.").arg(in.fileName(), error.description()));
        }
    }
    // Runs after a failure too, so that the index matches the list in every case.
    rebuildIndex();
}

CustomSwitches::~CustomSwitches()
{
    // The index outlives the object; without this, cached() and order() would go on answering with
    // the switches of a destroyed list. It also means that a second instance would empty the index
    // of the first, so only one may live at a time.
    index() = {};
}

CustomSwitches& CustomSwitches::shared()
{
    return Shared::instance<CustomSwitches>();
}

QString CustomSwitches::file()
{
    static QString path;
    // The path is worked out once and kept until the shared objects are reset, when it is cleared
    // and the next call asks for the folder again.
    if (path.isEmpty()) {
        path = platform::appSupportFolder() + QLatin1Char('/') + fileName;
        static const bool forgetsOnReset = [] {
            Shared::onReset([] { path.clear(); });
            return true;
        }();
        Q_UNUSED(forgetsOnReset);
    }
    return path;
}

QByteArray CustomSwitches::encode(const QList<CustomSwitch>& switches)
{
    // Writes a fixed layout with two-space steps and " : " after each key, so equal lists give
    // equal bytes. In each switch "detail" comes first and "tint" last. An empty list becomes the
    // two brackets with a blank line between them.
    QByteArray out = "[\n";
    for (qsizetype i = 0; i < switches.size(); ++i) {
        // The comma goes in front of each item but the first, which leaves none after the last;
        // the keys below are separated in the same way.
        out += i == 0 ? "  {\n" : ",\n  {\n";
        const QJsonObject object = switches[i].toJson();
        bool first = true;
        // QJsonObject keeps its keys sorted.
        for (auto it = object.begin(); it != object.end(); ++it) {
            out += first ? "    " : ",\n    ";
            first = false;
            appendString(out, it.key());
            out += " : ";
            appendString(out, it.value().toString());
        }
        out += "\n  }";
    }
    out += "\n]";
    return out;
}

QList<CustomSwitch> CustomSwitches::decode(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodingError::dataCorrupted(QStringLiteral("The given data was not valid JSON: %1").arg(error.errorString()));
    if (!document.isArray())
        throw DecodingError::typeMismatch(QStringLiteral("Expected to decode an array of switches."));
    QList<CustomSwitch> switches;
    // An entry that does not read throws out of the loop, and what was gathered so far is dropped
    // with it.
    for (const QJsonValue& value : document.array())
        switches.append(CustomSwitch::fromJson(value));
    return switches;
}

void CustomSwitches::setSwitches(QList<CustomSwitch> switches)
{
    // Assigned first, since save() and rebuildIndex() both work from switches_.
    const bool changed = assignChanged(switches_, std::move(switches));
    // Also runs when the list is unchanged, which gives an earlier failed write another chance.
    save();
    // Must come before the signal: a listener that calls cached() or order() would otherwise still
    // see the old switches.
    rebuildIndex();
    if (changed)
        Q_EMIT switchesChanged();
}

void CustomSwitches::save()
{
    // Failures leave the file as it was; the next change tries again.
    const QString path = file();
    if (unreadable_) {
        // The flag stays set when the move fails, so the old file is kept and the next save tries
        // the move again. The change itself lives on in memory until then.
        if (!setAside(path))
            return;
        unreadable_ = false;
    }
    // QSaveFile writes to a temporary file and replaces the real one in commit(). A failed write
    // makes commit() fail as well, so a half-written list does not take the place of a good one.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(encode(switches_));
    out.commit();
}

std::optional<CustomSwitch> CustomSwitches::cached(const QUuid& id)
{
    const auto found = index().cache.constFind(id);
    if (found == index().cache.constEnd())
        return std::nullopt;
    // Returned as a copy, which stays valid when the index is rebuilt; order() returns a reference
    // whose contents change with the next rebuild.
    return *found;
}

const QList<QUuid>& CustomSwitches::order()
{
    return index().order;
}

void CustomSwitches::rebuildIndex()
{
    // Built to the side and moved in whole, so nothing of the old index is left over.
    Index rebuilt;
    for (const CustomSwitch& item : switches_) {
        if (rebuilt.cache.contains(item.id))
            continue; // the first of a repeated identifier wins
        rebuilt.cache.insert(item.id, item);
        rebuilt.order.append(item.id);
    }
    index() = std::move(rebuilt);
}

// --- CustomSwitches: editing ---------------------------------------------------------------------

void CustomSwitches::update(const CustomSwitch& item)
{
    // An edit replaces the switch in its place, keeping its position; an identifier not in the
    // list is added at the end.
    QList<CustomSwitch> list = switches_;
    const auto existing = std::find_if(list.begin(), list.end(),
                                       [&](const CustomSwitch& other) { return other.id == item.id; });
    if (existing != list.end()) {
        *existing = item;
        setSwitches(std::move(list));
    } else {
        list.append(item);
        setSwitches(std::move(list));

        // The list is set before the store hears of the tumbler, so whoever reacts to the store's
        // change can already look the switch up.
        TumblerStore& store = TumblerStore::shared();
        const TumblerID tumbler = TumblerID::custom(item.id);
        // Keeps an identifier that the store's order already has from appearing twice and leaves
        // it at its position.
        if (!store.order().contains(tumbler)) {
            QList<TumblerID> order = store.order();
            order.append(tumbler);
            store.setOrder(std::move(order));
        }
        unfoldAndShow(store, tumbler);
    }
    // Done for new and edited switches alike, as an edit may change the state command. update()
    // does not wait for the result.
    startTask([]() -> QCoro::Task<> { co_await refreshStore(); });
}

void CustomSwitches::remove(const QUuid& id)
{
    // A second request for a removal under way is dropped, so the off command is not started
    // twice.
    if (removals_.contains(id))
        return;
    TumblerStore& store = TumblerStore::shared();
    const TumblerID tumbler = TumblerID::custom(id);
    // Idle and not on: there is nothing to turn off, so the switch is deleted before this method
    // returns.
    if (!store.busy().contains(tumbler) && !store.states().value(tumbler)) {
        forget(id);
        return;
    }
    // A change under way ends first: what its command turns on is turned off after it. The tumbler is
    // turned off while it is still defined, so that its off command or shortcut runs.
    removals_.insert(id, Removal{.turnOff = !store.busy().contains(tumbler)});
    // The unique connection lets several removals share one, as carryOnRemovals() goes through all
    // that are pending. Being queued, it runs from the event loop and not in the middle of the
    // store's own change.
    connect(&store, &TumblerStore::busyChanged, this, &CustomSwitches::carryOnRemovals,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    // An idle tumbler may bring no busyChanged at all, so the first pass is asked for here.
    QMetaObject::invokeMethod(this, &CustomSwitches::carryOnRemovals, Qt::QueuedConnection);
}

// Takes each pending removal one step further and may be called at any time. Take a switch deleted
// while it is being turned on: its turnOff is false and it is passed over while busy. Once idle,
// it is turned off if its state is on, and deleted at once if the change left it off.
void CustomSwitches::carryOnRemovals()
{
    const TumblerStore& store = TumblerStore::shared();
    // Turning off may end before it returns, and deleting tells the views: the list is walked over a copy.
    for (const QUuid& id : removals_.keys()) {
        // Looked up afresh, because an earlier round of this loop may have ended this removal and
        // taken its entry away.
        const auto removal = removals_.find(id);
        const TumblerID tumbler = TumblerID::custom(id);
        if (removal == removals_.end() || removal->turningOff || store.busy().contains(tumbler))
            continue;
        if (removal->turnOff || store.states().value(tumbler)) {
            // Set before the call, since turning off changes the store's busy set and so leads
            // back to this method; the flag keeps it from starting again. The iterator must not be
            // used after the call, which may already have removed the entry.
            removal->turningOff = true;
            // Starts turning it off now, while it is idle.
            turnOffAndForget(this, id);
        } else {
            // Erased before forget(), whose signal may reach a listener that asks for another
            // removal; adding that entry could invalidate the iterator.
            removals_.erase(removal);
            forget(id);
        }
    }
}

// Both parameters are taken by value, so they live in the coroutine's frame while it is suspended,
// when the caller's own variables may be gone.
QCoro::Task<> CustomSwitches::turnOffAndForget(QPointer<CustomSwitches> self, QUuid id)
{
    try {
        // The switch must still be in the list here, because its off text is what gets run. A
        // failure is swallowed: the user asked for the deletion, and a broken off command does not
        // hold it up.
        co_await TumblerStore::shared().set(TumblerID::custom(id), false);
    } catch (...) {
    }
    // The object may have been destroyed during the wait, in which case the QPointer is null and
    // there is no list left to change.
    if (!self)
        co_return;
    self->removals_.remove(id);
    self->forget(id);
}

void CustomSwitches::forget(const QUuid& id)
{
    // Goes through setSwitches() like each other edit, so the file and the index lose the switch
    // before the store and the hotkeys drop its identifier.
    QList<CustomSwitch> list = switches_;
    list.removeIf([&](const CustomSwitch& item) { return item.id == id; });
    setSwitches(std::move(list));

    TumblerStore& store = TumblerStore::shared();
    const TumblerID tumbler = TumblerID::custom(id);
    QList<TumblerID> order = store.order();
    order.removeAll(tumbler);
    store.setOrder(std::move(order));
    unfoldAndShow(store, tumbler);

    // Leaves no key combination set for an identifier that no longer names a switch.
    HotkeyCenter::shared().set(std::nullopt, HotkeyCenter::Target::tumbler(tumbler));
}

void CustomSwitches::move(const QList<int>& source, int destination)
{
    setSwitches(movedItems(switches_, source, destination));
}

// --- CustomSwitches: running ---------------------------------------------------------------------

QString CustomSwitches::shell()
{
    const QString shell = qEnvironmentVariable("SHELL");
    // An unset and an empty variable are treated alike, as qEnvironmentVariable() gives an empty
    // text for both.
    return shell.isEmpty() ? QStringLiteral("/bin/zsh") : shell;
}

QCoro::Task<Command::Output> CustomSwitches::run(QString line)
{
    // The shell is a program of the machine the app runs on, and the line its one command.
    const QStringList arguments{QStringLiteral("-lc"), line};
    co_return co_await Command::runHost(shell(), arguments);
}

QCoro::Task<> CustomSwitches::perform(CustomSwitch item, bool on)
{
    const QString text = on ? item.on : item.off;
    // For a shortcut the text is handed to Shortcuts::run(); commands and actions both run as a
    // shell line below.
    if (item.kind == CustomSwitch::Kind::shortcut) {
        co_await Shortcuts::run(text);
        co_return;
    }
    const Command::Output output = co_await run(text);
    if (output.status == 0)
        co_return;
    // What the command wrote to its error output is the message, trimmed and cut to 200
    // characters. If that is blank the status stands in: a silent exit with 3 reads "The command
    // returned 3."
    const QString message = firstCharacters(output.err.trimmed(), 200);
    throw TumblerError::failed(message.isEmpty() ? L("The command returned %1.").arg(output.status) : message);
}

QCoro::Task<std::optional<bool>> CustomSwitches::readState(CustomSwitch item)
{
    if (!item.readsState())
        co_return std::nullopt;
    const Command::Output output = co_await run(item.state);
    // Only the exit status counts, not what is printed: 0 is on and any other status is off. A
    // command the shell cannot find ends with 127 and so reads as off, not as an error.
    co_return output.status == 0;
}

} // namespace tumblers
