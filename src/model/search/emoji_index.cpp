/*
 * Builds a searchable list of emoji and ranks its entries against typed words. The first call that
 * reaches built() scans the blocks in ranges(), keeps the scalars that pass the ICU property tests
 * and have a name, and adds the words from aliases(). all() and byCharacter() expose the two
 * halves of that shared result, which later calls only read. search() walks the list, while
 * title() goes through the map to a position in the list.
 */
#include "model/search/emoji_index.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <mutex>

namespace tumblers {

namespace {

// The words of a text: runs of letters and numbers, lower-cased.
QStringList wordsOf(const QString& text)
{
    QStringList words;
    QString word;
    // Walks whole code points, so characters outside the basic plane are not cut into surrogates.
    // Case is kept as given: name() and search() lower-case their text beforehand. "heart-shaped"
    // gives "heart" and "shaped".
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isLetterOrNumber(c)) {
            word.append(QString::fromUcs4(&c, 1));
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    // A word that runs to the end of the text has no separator after it to flush it.
    if (!word.isEmpty())
        words.append(word);
    return words;
}

bool has(char32_t scalar, UProperty property)
{
    return u_hasBinaryProperty(UChar32(scalar), property);
}

// The map's values are positions in the list, so the two must be filled together and the list must
// keep its order afterwards.
struct Built {
    QList<EmojiIndex::Entry> all;
    QHash<QString, qsizetype> byCharacter;
};

// Threads that arrive during the first scan wait in call_once until it is complete, so none sees a
// partly filled index.
const Built& built()
{
    static std::once_flag once;
    static Built index;
    std::call_once(once, [] {
        const auto& aliases = EmojiIndex::aliases();
        for (const EmojiIndex::Range& range : EmojiIndex::ranges()) {
            for (char32_t scalar = range.from; scalar <= range.to; ++scalar) {
                if (QChar::isSurrogate(scalar))
                    continue;
                // Skin tone modifiers have the emoji property too, but they are meant to follow
                // another emoji, so they get no entry.
                if (!has(scalar, UCHAR_EMOJI) || has(scalar, UCHAR_EMOJI_MODIFIER))
                    continue;
                const bool presentation = has(scalar, UCHAR_EMOJI_PRESENTATION);
                // From U+2800 up, only scalars shown as emoji by default are kept. Below that,
                // text-style ones stay and get U+FE0F further down: U+2764 becomes the heart
                // followed by the selector.
                if (scalar >= 0x2800 && !presentation)
                    continue;
                const auto name = EmojiIndex::name(scalar);
                if (!name)
                    continue;
                EmojiIndex::Entry entry;
                entry.character = QString::fromUcs4(&scalar, 1);
                if (!presentation)
                    entry.character.append(QChar(0xFE0F));
                entry.name = *name;
                entry.words = wordsOf(*name);
                const auto alias = aliases.constFind(scalar);
                // Alias words skip wordsOf(), so the table must hold them in lower case and
                // without punctuation, or a query cannot match them.
                if (alias != aliases.cend())
                    entry.words += alias->split(QLatin1Char(' '), Qt::SkipEmptyParts);
                entry.isCommon = alias != aliases.cend();
                // Must run before the append: the current size is the position the entry is about
                // to take.
                index.byCharacter.insert(entry.character, index.all.size());
                index.all.append(entry);
            }
        }
    });
    return index;
}

} // namespace

// Covers the same four fields as the defaulted equality, so equal entries hash alike; a field
// added to Entry belongs here as well.
size_t qHash(const EmojiIndex::Entry& entry, size_t seed)
{
    return qHashMulti(seed, entry.character, entry.name, entry.words, entry.isCommon);
}

// The order here is the order of all(), and so the last tie-break in search(). Blocks must not
// overlap, or an emoji would be listed twice.
const QList<EmojiIndex::Range>& EmojiIndex::ranges()
{
    static const QList<Range> blocks = {
        {0x1F300, 0x1F5FF}, {0x1F600, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF},
        {0x1FA70, 0x1FAFF}, {0x2600, 0x26FF},   {0x2700, 0x27BF},
    };
    return blocks;
}

// An alias does more than add words: it also marks the entry as common, which lifts it above
// others with equal hits.
const QHash<char32_t, QString>& EmojiIndex::aliases()
{
    static const QHash<char32_t, QString> table = {
        {0x1F44D, QStringLiteral("like ok yes good")},
        {0x1F44E, QStringLiteral("dislike no bad")},
        {0x1F525, QStringLiteral("lit hot flame")},
        {0x2764, QStringLiteral("love")},
        {0x1F680, QStringLiteral("launch ship")},
        {0x2705, QStringLiteral("done yes tick")},
        {0x2714, QStringLiteral("done yes tick")},
        {0x274C, QStringLiteral("no wrong x")},
        {0x1F602, QStringLiteral("lol joy laughing haha")},
        {0x1F923, QStringLiteral("lol rofl laughing")},
        {0x1F937, QStringLiteral("idk shrug dunno")},
        {0x1F440, QStringLiteral("look see")},
        {0x1F389, QStringLiteral("tada celebrate party")},
        {0x1F64F, QStringLiteral("pray thanks please")},
        {0x1F600, QStringLiteral("smile happy")},
        {0x1F642, QStringLiteral("smile")},
        {0x1F62D, QStringLiteral("cry sad")},
        {0x1F622, QStringLiteral("cry sad")},
        {0x1F4AF, QStringLiteral("100 hundred perfect")},
        {0x1F44B, QStringLiteral("wave hi hello bye")},
        {0x1F44F, QStringLiteral("clap applause")},
        {0x1F914, QStringLiteral("hmm thinking")},
        {0x1F60D, QStringLiteral("love")},
        {0x1F970, QStringLiteral("love")},
        {0x1F60E, QStringLiteral("cool sunglasses")},
        {0x1F644, QStringLiteral("eye roll")},
        {0x1F611, QStringLiteral("meh")},
        {0x1F634, QStringLiteral("sleep zzz")},
        {0x1F4A9, QStringLiteral("poop")},
        {0x1F4AA, QStringLiteral("strong muscle flex")},
        {0x1F91D, QStringLiteral("deal shake")},
        {0x1F4A1, QStringLiteral("idea")},
        {0x26A0, QStringLiteral("warning caution")},
        {0x1F31F, QStringLiteral("star favorite")},
        {0x1F4CC, QStringLiteral("pin")},
        {0x1F4DD, QStringLiteral("note memo")},
        {0x1F6A8, QStringLiteral("alert siren")},
        {0x1F3AF, QStringLiteral("target goal bullseye")},
        {0x1F6A7, QStringLiteral("wip construction")},
        {0x1F41B, QStringLiteral("bug")},
        {0x1F4E6, QStringLiteral("package box")},
    };
    return table;
}

const QList<EmojiIndex::Entry>& EmojiIndex::all()
{
    return built().all;
}

const QHash<QString, qsizetype>& EmojiIndex::byCharacter()
{
    return built().byCharacter;
}

// A failed ICU call and an empty name both come back as none, and the scan then leaves the scalar
// out.
std::optional<QString> EmojiIndex::name(char32_t scalar)
{
    char buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_charName(UChar32(scalar), U_UNICODE_CHAR_NAME, buffer, sizeof buffer, &status);
    if (U_FAILURE(status) || length <= 0)
        return std::nullopt;
    const QString name = QString::fromLatin1(buffer, length).toLower();
    if (name.isEmpty() || name.startsWith(QLatin1String("u+")))
        return std::nullopt;
    return name;
}

// Each query word must begin some word of the entry, in any order. "up th" finds "thumbs up sign"
// with one hit, as "up" is a whole word and "th" only a beginning.
QList<EmojiIndex::Entry> EmojiIndex::search(const QString& query, int limit)
{
    const QStringList words = wordsOf(query.toLower());
    if (words.isEmpty() || limit <= 0)
        return {};
    struct Match {
        // Points into the static list, which no longer changes, so only the entries returned are
        // copied.
        const Entry* entry;
        int hits;
    };
    QList<Match> matches;
    for (const Entry& entry : all()) {
        int hits = 0;
        bool matched = true;
        for (const QString& word : words) {
            bool begins = false;
            for (const QString& own : entry.words) {
                if (own.startsWith(word)) {
                    begins = true;
                    // After a mere beginning the loop goes on, since a later word may match in
                    // full. The break limits each query word to one hit.
                    if (own.size() == word.size()) {
                        ++hits;
                        break;
                    }
                }
            }
            if (!begins) {
                matched = false;
                break;
            }
        }
        if (matched)
            matches.append({&entry, hits});
    }
    // For "love", the heavy black heart comes before the love hotel: both have one whole-word hit,
    // but only the heart has aliases. The stable sort leaves full ties in scan order.
    std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
        if (a.hits != b.hits)
            return a.hits > b.hits;
        if (a.entry->isCommon != b.entry->isCommon)
            return a.entry->isCommon;
        return a.entry->name.size() < b.entry->name.size();
    });
    QList<Entry> found;
    for (qsizetype i = 0; i < std::min<qsizetype>(limit, matches.size()); ++i)
        found.append(*matches[i].entry);
    return found;
}

std::optional<QString> EmojiIndex::title(const QString& character)
{
    // The key is the exact stored string, so a heart without its U+FE0F is not found.
    const auto found = byCharacter().constFind(character);
    if (found == byCharacter().cend())
        return std::nullopt;
    QString title = all()[*found].name;
    bool start = true;
    for (QChar& c : title) {
        if (start)
            c = c.toUpper();
        // Only a space starts a new word, so "heart-shaped" becomes "Heart-shaped".
        start = c.isSpace();
    }
    return title;
}

} // namespace tumblers
