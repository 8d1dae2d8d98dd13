/*
 * Reads property-list values strictly by their stored type, so a number or a text never passes for
 * a Boolean. The reads that take a category wrap the plain ones and hand a present but unreadable
 * value to noteUnreadable(). That logs each pair of category and key once, remembering it in a
 * mutex-guarded set until a reset clears it. Separate helpers parse decimal text and split strings
 * without touching that set.
 */
#include "support/stored_value.h"

#include "support/shared.h"

#include <QMutex>
#include <QSet>

#include <limits>

namespace tumblers {

namespace {

struct Noted {
    QMutex mutex;
    QSet<QString> keys;
};

Noted& noted()
{
    // A reset of the shared objects is a new launch.
    static Noted* shared = [] {
        // Registered inside the static's initialiser, so the hook is added once however often
        // noted() runs.
        Shared::onReset(&forgetUnreadableNotes);
        // Not deleted anywhere, so the mutex and the set stay usable while other statics are
        // destroyed at exit.
        return new Noted;
    }();
    return *shared;
}

template <class T>
std::optional<T> noting(std::optional<T> read, const QVariant& value, const QLoggingCategory& category,
                        const QString& key)
{
    // An invalid QVariant stands for a missing key, which is ordinary and goes unlogged.
    if (!read && value.isValid())
        noteUnreadable(category, key);
    return read;
}

} // namespace

void noteUnreadable(const QLoggingCategory& category, const QString& key)
{
    Noted& n = noted();
    {
        QMutexLocker lock(&n.mutex);
        // The newline keeps the parts apart: category "a" with key "bc" and category "ab" with key
        // "c" give different entries.
        const QString entry = QString::fromLatin1(category.categoryName()) + u'\n' + key;
        if (n.keys.contains(entry))
            return;
        n.keys.insert(entry);
    }
    // Logged after the lock is released, so a message handler that comes back here cannot deadlock
    // on the mutex.
    qCInfo(category).noquote() << QStringLiteral("the stored value of “%1” has a type that does not read; it counts as unset")
                                         .arg(key);
}

void forgetUnreadableNotes()
{
    Noted& n = noted();
    QMutexLocker lock(&n.mutex);
    n.keys.clear();
}

std::optional<bool> storedBool(const QVariant& value, const QLoggingCategory& category, const QString& key)
{
    return noting(storedBool(value), value, category, key);
}

std::optional<qint64> storedInteger(const QVariant& value, const QLoggingCategory& category, const QString& key)
{
    return noting(storedInteger(value), value, category, key);
}

std::optional<QStringList> storedStrings(const QVariant& value, const QLoggingCategory& category, const QString& key)
{
    return noting(storedStrings(value), value, category, key);
}

bool isStoredAs(const QVariant& value, QMetaType::Type type, const QLoggingCategory& category, const QString& key)
{
    if (value.typeId() == type)
        return true;
    if (value.isValid())
        noteUnreadable(category, key);
    return false;
}

std::optional<bool> storedBool(const QVariant& value)
{
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

std::optional<QStringList> storedStrings(const QVariant& value)
{
    // An empty list yields an empty QStringList, not nothing; a variant holding a QStringList has
    // another type ID and is refused.
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList texts;
    for (const QVariant& item : value.toList()) {
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        texts.append(item.toString());
    }
    return texts;
}

std::optional<qint64> storedInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        // The unsigned comparison catches what a signed conversion may wrap: 9223372036854775808
        // is one above the largest qint64 and gives nothing.
        if (ok && value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
            return number;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<qint64> parseDecimal(QStringView text)
{
    qsizetype start = 0;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-'))
        start = 1;
    if (start == text.size())
        return std::nullopt;
    // toLongLong() tolerates surrounding blanks, so every character after the sign is checked
    // before it is called.
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, 10);
    // With only digits left, failure means overflow, as for "9223372036854775808".
    if (!ok)
        return std::nullopt;
    return number;
}

QString integerOrUnset(const QVariant& value)
{
    const auto number = storedInteger(value);
    return number ? QString::number(*number) : QStringLiteral("unset");
}

QVariant integerPiece(const QStringList& pieces, qsizetype index)
{
    const auto number = index < pieces.size() ? parseDecimal(pieces[index]) : std::nullopt;
    return number ? QVariant(*number) : QVariant();
}

QStringList splitNonEmpty(const QString& text, QChar separator, int maxSplits)
{
    QStringList pieces;
    qsizetype pieceStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Tested before the separator, so the rest keeps its own separators: "a,,b,c" split at ","
        // with a limit of 1 gives "a" and ",b,c". A limit of 0 returns the whole text as one
        // piece.
        if (maxSplits >= 0 && pieces.size() == maxSplits)
            break;
        if (text[i] != separator)
            continue;
        if (i > pieceStart)
            pieces.append(text.mid(pieceStart, i - pieceStart));
        pieceStart = i + 1;
    }
    if (pieceStart < text.size())
        pieces.append(text.mid(pieceStart));
    return pieces;
}

} // namespace tumblers
