/*
 * Queries the emoji index by words and checks which characters come back, in what order, and how
 * they are stored. Search takes a text and a limit and returns entries, title looks a character
 * up, and the last test goes through the whole index for rules that each entry must keep.
 */
#include "kit/fixture.h"
#include "model/search/emoji_index.h"

namespace tumblers {
namespace {

class EmojiIndexTest : public testing::TumblersTest {};

// Reduces results to their characters, in the same order, for membership checks.
QStringList characters(const QList<EmojiIndex::Entry>& entries)
{
    QStringList list;
    for (const auto& entry : entries)
        list.append(entry.character);
    return list;
}

TEST_F(EmojiIndexTest, FindsByNameAndAliasWordsCommonOnesFirst)
{
    const auto thumbs = EmojiIndex::search(QStringLiteral("thumbs up"), 8);
    ASSERT_FALSE(thumbs.isEmpty());
    EXPECT_EQ(thumbs.first().character, QString::fromUtf8("👍"));
    EXPECT_EQ(EmojiIndex::title(thumbs.first().character), std::optional<QString>("Thumbs Up Sign"));

    // Found through an alias: the word is not part of the character's Unicode name.
    EXPECT_EQ(EmojiIndex::search(QStringLiteral("tada"), 8).value(0).character, QString::fromUtf8("🎉"));
    // Text without any word finds nothing, rather than everything.
    EXPECT_TRUE(EmojiIndex::search(QStringLiteral("!!!"), 8).isEmpty());
    EXPECT_TRUE(EmojiIndex::search(QStringLiteral("face"), 0).isEmpty());
    EXPECT_EQ(EmojiIndex::search(QStringLiteral("face"), 8).size(), 8);

    // "lo": the common entries (through lol, love, look) before the rest, shorter names first.
    const auto lo = EmojiIndex::search(QStringLiteral("lo"), 40);
    // Starts at the size of the list, so if all results are common the check of the rest is
    // skipped and the order check covers the full list.
    int firstUncommon = int(lo.size());
    for (int i = 0; i < lo.size(); ++i) {
        if (!lo[i].isCommon) {
            firstUncommon = i;
            break;
        }
    }
    for (int i = firstUncommon; i < lo.size(); ++i)
        EXPECT_FALSE(lo[i].isCommon) << lo[i].name.toStdString();
    // Length is compared within the common group only; a name may be shorter again where the rest
    // begins.
    for (int i = 1; i < firstUncommon; ++i)
        EXPECT_LE(lo[i - 1].name.size(), lo[i].name.size());
    EXPECT_TRUE(characters(lo).contains(QString::fromUtf8("😂")));
    EXPECT_TRUE(characters(lo).contains(QString::fromUtf8("👀")));
}

TEST_F(EmojiIndexTest, KeepsEmojiOnlyAndAsksForEmojiPresentationBelowBraille)
{
    const auto& byCharacter = EmojiIndex::byCharacter();
    // Not shown as emoji by default: stored with the variation selector.
    EXPECT_TRUE(byCharacter.contains(QString::fromUtf8("\u2600\uFE0F")));
    EXPECT_FALSE(byCharacter.contains(QString::fromUtf8("\u2600")));
    // The five skin tone modifiers are no entries by themselves.
    for (char32_t tone = 0x1F3FB; tone <= 0x1F3FF; ++tone)
        EXPECT_FALSE(byCharacter.contains(QString::fromUcs4(&tone, 1)));
    EXPECT_EQ(EmojiIndex::title(QStringLiteral("A")), std::nullopt);
    EXPECT_EQ(EmojiIndex::title(QString::fromUtf8("😀")), std::optional<QString>("Grinning Face"));
    // Every entry at or above U+2800 shows as emoji by itself.
    for (const auto& entry : EmojiIndex::all()) {
        // Compares the first whole code point, as most emoji take two UTF-16 units.
        if (entry.character.toUcs4().first() >= 0x2800) {
            EXPECT_FALSE(entry.character.endsWith(QChar(0xFE0F))) << entry.name.toStdString();
        }
    }
    // A hyphenated name is split into words.
    const auto hyphen = std::find_if(EmojiIndex::all().begin(), EmojiIndex::all().end(),
                                     [](const auto& e) { return e.name.contains(QLatin1Char('-')); });
    // Stops before the iterator is used if no name has a hyphen.
    ASSERT_NE(hyphen, EmojiIndex::all().end());
    for (const QString& word : hyphen->words)
        EXPECT_FALSE(word.contains(QLatin1Char('-')));
}

} // namespace
} // namespace tumblers
