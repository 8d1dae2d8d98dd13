// The session journal: the stored form of sessions, writing it at every change of a running session,
// and putting back at launch what an earlier run left open.

#include "model/modes/modes.h"

#include "model/store/tumbler_store.h"
#include "platform/apps/process_info.h"
#include "support/decoding_error.h"
#include "support/json_coding.h"
#include "support/raw_value.h"
#include "support/aside_name.h"
#include "support/logging.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace tumblers {

namespace {

using Outcome = Modes::Step::Outcome;

QString outcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::pending:
        return QStringLiteral("pending");
    case Outcome::changed:
        return QStringLiteral("changed");
    case Outcome::alreadySo:
        return QStringLiteral("alreadySo");
    case Outcome::failed:
        break;
    }
    return QStringLiteral("failed");
}

Outcome outcomeFrom(const QJsonValue& value)
{
    const QString text = json::string(value);
    for (const Outcome outcome : {Outcome::pending, Outcome::changed, Outcome::alreadySo, Outcome::failed}) {
        if (outcomeText(outcome) == text)
            return outcome;
    }
    throw DecodingError::dataCorrupted(QStringLiteral("Cannot initialize Outcome from invalid String value ") + text);
}

std::optional<QStringList> stringList(const QJsonObject& object, const QString& key)
{
    if (!json::present(object, key))
        return std::nullopt;
    QStringList list;
    for (const QJsonValue& entry : json::array(object.value(key)))
        list.append(json::string(entry));
    return list;
}

std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QJsonValue parse(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodingError::dataCorrupted(QStringLiteral("The given data was not valid JSON."));
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

} // namespace

// --- Stored form ---------------------------------------------------------------------------------

QJsonObject Modes::Step::toJson() const
{
    QJsonObject object{{QStringLiteral("step"), step.toJson()}, {QStringLiteral("outcome"), outcomeText(outcome)}};
    if (undo)
        object.insert(QStringLiteral("undo"), QJsonArray::fromStringList(*undo));
    if (before)
        object.insert(QStringLiteral("before"), *before);
    if (error)
        object.insert(QStringLiteral("error"), *error);
    return object;
}

Modes::Step Modes::Step::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::object(value);
    Step step{RuleStep::fromJson(json::required(object, QStringLiteral("step"))),
              outcomeFrom(json::required(object, QStringLiteral("outcome"))), {}, {}, {}};
    step.undo = stringList(object, QStringLiteral("undo"));
    if (json::present(object, QStringLiteral("before")))
        step.before = json::string(object.value(QStringLiteral("before")));
    if (json::present(object, QStringLiteral("error")))
        step.error = json::string(object.value(QStringLiteral("error")));
    return step;
}

QJsonObject Modes::Session::toJson() const
{
    QJsonArray stepArray;
    for (const Step& step : steps)
        stepArray.append(step.toJson());
    QJsonObject object{{QStringLiteral("version"), version},
                       {QStringLiteral("id"), json::uuidValue(id)},
                       {QStringLiteral("startedAt"), json::dateValue(startedAt)},
                       {QStringLiteral("steps"), stepArray}};
    if (display)
        object.insert(QStringLiteral("display"), display->toJson());
    if (automatic)
        object.insert(QStringLiteral("automatic"), *automatic);
    return object;
}

Modes::Session Modes::Session::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::object(value);
    Session session;
    session.version = json::integer(object, QStringLiteral("version"));
    session.id = json::uuid(json::required(object, QStringLiteral("id")));
    session.startedAt = json::date(json::required(object, QStringLiteral("startedAt")));
    for (const QJsonValue& step : json::array(json::required(object, QStringLiteral("steps"))))
        session.steps.append(Step::fromJson(step));
    if (json::present(object, QStringLiteral("display")))
        session.display = DisplayChange::fromJson(object.value(QStringLiteral("display")));
    if (json::present(object, QStringLiteral("automatic")))
        session.automatic = json::boolean(object.value(QStringLiteral("automatic")));
    return session;
}

Modes::OldJournal Modes::OldJournal::fromJson(const QJsonValue& value)
{
    const QJsonObject object = json::object(value);
    OldJournal journal;
    journal.startedAt = json::date(json::required(object, QStringLiteral("startedAt")));
    for (const QJsonValue& entry : json::array(json::required(object, QStringLiteral("steps")))) {
        const QJsonObject step = json::object(entry);
        journal.steps.append({TumblerID::fromJson(json::required(step, QStringLiteral("tumbler"))),
                              json::boolean(step, QStringLiteral("target")),
                              outcomeFrom(json::required(step, QStringLiteral("outcome"))),
                              stringList(step, QStringLiteral("undo"))});
    }
    if (json::present(object, QStringLiteral("display")))
        journal.display = DisplayChange::fromJson(object.value(QStringLiteral("display")));
    return journal;
}

Modes::Session Modes::OldJournal::session() const
{
    Session session;
    session.id = Mode::recordingID();
    session.startedAt = startedAt;
    session.display = display;
    for (const Step& old : steps)
        session.steps.append({RuleStep::tumbler(old.tumbler, old.target), old.outcome, old.undo, {}, {}});
    return session;
}

// --- Writing -------------------------------------------------------------------------------------

void Modes::writeOwed()
{
    if (journalOwed_)
        write();
}

void Modes::write()
{
    journalOwed_ = false;
    // Sessions that the recovery has yet to put back stay on disk with the running ones.
    QList<Session> all = recovering_;
    all.append(sessions_);
    if (all.isEmpty()) {
        QFile::remove(journalURL());
        return;
    }
    QJsonArray array;
    for (const Session& session : all)
        array.append(session.toJson());
    // Replaced as a whole, never left half written: the new text goes to a file of its own, which then
    // takes the journal's place in one step. No sync to disk: the journal is written for every step, and
    // the swap alone keeps it whole when the app is killed. Where a journal is there already the two
    // names are exchanged and the old text dropped after: renaming over a file would have the file system
    // push the new one to disk at once (ext4 does), which costs more than the whole write.
    const QByteArray target = QFile::encodeName(journalURL());
    const QByteArray fresh = target + ".new";
    ::unlink(fresh.constData());
    const int fd = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    const QByteArray bytes = json::compact(array);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += wrote;
    }
    const bool written = ::close(fd) == 0 && done == bytes.size();
    if (!written) {
        ::unlink(fresh.constData());
        return;
    }
    if (::renameat2(AT_FDCWD, fresh.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0) {
        ::unlink(fresh.constData());
        return;
    }
    // No journal yet, or a file system that cannot exchange: an ordinary rename.
    if (::rename(fresh.constData(), target.constData()) != 0)
        ::unlink(fresh.constData());
}

void Modes::edit(const QUuid& id, const std::function<void(Session&)>& change)
{
    const auto found = std::find_if(sessions_.begin(), sessions_.end(), [&](const Session& s) { return s.id == id; });
    if (found == sessions_.end())
        return;
    change(*found);
    Q_EMIT sessionsChanged();
}

// --- Recovery ------------------------------------------------------------------------------------

void Modes::setJournalAside(const QStringList& problems)
{
    const QString path = journalURL();
    const QString aside = asideName(path, [](const QString& name) { return QFileInfo::exists(name); });
    const bool moved = QFile::rename(path, aside);
    qCWarning(logModes).noquote()
        << (moved ? QStringLiteral("The modes journal %1 could not be read whole (%2); what read is put back and the "
                                   "file was moved aside to %3.")
                        .arg(path, problems.join(QStringLiteral("; ")), aside)
                  : QStringLiteral("The modes journal %1 could not be read whole (%2) nor moved aside.")
                        .arg(path, problems.join(QStringLiteral("; "))));
}

QCoro::Task<> Modes::recoverIfNeeded()
{
    QList<Session> left;
    if (const auto bytes = readFile(journalURL())) {
        // Every session that reads is put back; a journal that does not read whole is kept aside.
        QStringList problems;
        try {
            for (const QJsonValue& value : json::array(parse(*bytes))) {
                try {
                    left.append(Session::fromJson(value));
                } catch (const DecodingError& error) {
                    problems.append(error.description());
                }
            }
        } catch (const DecodingError& error) {
            problems.append(error.description());
        }
        if (!problems.isEmpty())
            setJournalAside(problems);
    }
    if (const auto bytes = readFile(oldJournalURL())) {
        try {
            left.prepend(OldJournal::fromJson(parse(*bytes)).session());
        } catch (const DecodingError&) {
        }
    }
    if (left.isEmpty())
        co_return;

    // From here the journal alone holds what is to be put back, the former single session included.
    recovering_ = left;
    write();
    QFile::remove(oldJournalURL());
    QPointer<Modes> weak = this;
    co_await store_->refresh();
    while (weak && !weak->recovering_.isEmpty()) {
        const Session session = weak->recovering_.last();
        co_await weak->restore(session);
        if (!weak)
            co_return;
        weak->recovering_.removeLast();
        weak->write();
    }
    if (!weak)
        co_return;
    // A mode started meanwhile keeps its record: write() deletes the file only when none runs.
    write();
    setRecoveredNotice(true);
}

} // namespace tumblers
