#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tumblers {

// Finds emoji by the words of their Unicode names and a few everyday aliases. Built once from the
// character properties and names the system knows, on whichever thread first asks; read-only after.
struct EmojiIndex {
    struct Entry {
        // What is pasted: the scalar, with U+FE0F after it when it does not show as emoji by default.
        QString character;
        // The scalar's character name in lower case ("grinning face").
        QString name;
        // The words of the name, then the alias words.
        QStringList words;
        // The scalar has aliases: everyday emoji rank first.
        bool isCommon = false;
        bool operator==(const Entry&) const = default;
    };

    struct Range {
        char32_t from;
        char32_t to;
    };
    // The scanned blocks, both ends included.
    static const QList<Range>& ranges();
    // Scalar to extra words, separated by spaces.
    static const QHash<char32_t, QString>& aliases();

    // Every entry in block order, and within a block in scalar order.
    static const QList<Entry>& all();
    // Each entry by its character.
    static const QHash<QString, qsizetype>& byCharacter();

    // At most `limit` entries whose words begin with every word of the query: more whole-word hits
    // first, then common ones, then shorter names. Empty when the query has no words.
    static QList<Entry> search(const QString& query, int limit);
    // The entry's name with each word capitalised ("Grinning Face"); none for other characters.
    static std::optional<QString> title(const QString& character);
    // The character name of one scalar in lower case; none when it has none.
    static std::optional<QString> name(char32_t scalar);
};

size_t qHash(const EmojiIndex::Entry& entry, size_t seed = 0);

} // namespace tumblers
