/*
 * Turns the search text into ranked result lists. Query and candidates pass through the same fold,
 * so plain substring tests ignore case, accents and width. Modes, shortcut names and icons share a
 * two-tier ranking, while tumblers get four tiers because initials, summary, group and keywords
 * count too. Nothing is cached: each search splits the current text again.
 */
#include "model/search/panel_search.h"

#include "model/catalog/tumbler_id.h"
#include "model/modes/modes.h"
#include "model/store/tumbler_store.h"
#include "support/localization.h"

#include <QHash>

#include <algorithm>

namespace tumblers {

namespace {

// The items whose folded text holds every query word, those with a word beginning with the first
// query word first; ties keep the given order.
template <class T, class Text>
QList<T> rankByWords(const QStringList& query, const QList<T>& items, Text text)
{
    // Without this guard first() would have no element to return, and all_of over no words would
    // accept every item.
    if (query.isEmpty())
        return {};
    const QString& first = query.first();
    QList<T> begins;
    QList<T> inside;
    for (const T& item : items) {
        const QString folded = PanelSearch::fold(text(item));
        if (!std::all_of(query.begin(), query.end(), [&](const QString& word) { return folded.contains(word); }))
            continue;
        const QStringList words = folded.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Only the first query word decides the tier: for "menu bar", the query "bar m" goes to
        // begins, while "enu" goes to inside.
        const bool tier0 =
            std::any_of(words.begin(), words.end(), [&](const QString& word) { return word.startsWith(first); });
        (tier0 ? begins : inside).append(item);
    }
    return begins + inside;
}

} // namespace

QString PanelSearch::fold(const QString& text)
{
    // Compatibility decomposition turns full-width forms into plain ones and splits accents off.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // The accent is a character of its own after decomposition, so "é" arrives as "e" plus a
        // mark and leaves as "e".
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        folded.append(c);
    }
    return folded.toCaseFolded();
}

QStringList PanelSearch::words() const
{
    // Folding comes before splitting because decomposition turns a full-width space into a plain
    // one, which then separates words too.
    return fold(text_).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QList<Mode> PanelSearch::modeResults(const Modes& modes) const
{
    const QUuid recording = Mode::recordingID();
    return rankByWords(words(), modes.modes(), [&](const Mode& mode) {
        // The recording mode is recognised by id, so its stored name plays no part in the match.
        return mode.id == recording ? L("Recording Mode") : mode.name;
    });
}

QStringList PanelSearch::shortcutResults(const QStringList& names) const
{
    return rankByWords(words(), names, [](const QString& name) { return name; });
}

QList<PaletteModel::Icon> PanelSearch::iconResults(const QList<PaletteModel::Icon>& icons) const
{
    return rankByWords(words(), icons, [](const PaletteModel::Icon& icon) { return icon.title; });
}

QList<TumblerID> PanelSearch::results(TumblerStore& store) const
{
    const QStringList query = words();
    if (query.isEmpty())
        return {};
    // Initials have no spaces, so the query is joined to compare with them: "dn d" becomes "dnd"
    // and finds "do not disturb".
    const QString joined = query.join(QString());
    const QString& first = query.first();

    // The smart order stands in when the shown order is empty, so ties still have an order to
    // follow.
    const QList<TumblerID> order = store.shownOrder().isEmpty() ? store.smartOrder() : store.shownOrder();
    QHash<TumblerID, int> position;
    position.reserve(order.size());
    for (int i = 0; i < order.size(); ++i)
        position.insert(order[i], i);

    struct Ranked {
        TumblerID id;
        int tier;
        int position;
    };
    QList<Ranked> ranked;
    const auto containsAll = [&](const QString& text) {
        return std::all_of(query.begin(), query.end(), [&](const QString& word) { return text.contains(word); });
    };
    for (const TumblerID& id : TumblerID::allCases()) {
        if (!store.isAvailable(id))
            continue;
        const QString name = fold(id.menuName());
        const QStringList nameWords = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // -1 means no match. The tests below run from strongest to weakest, and the first to
        // succeed sets the tier.
        int tier = -1;
        if (containsAll(name)) {
            const bool begins = std::any_of(nameWords.begin(), nameWords.end(),
                                            [&](const QString& word) { return word.startsWith(first); });
            tier = begins ? 0 : 1;
        } else {
            QString initials;
            // Taking at(0) relies on SkipEmptyParts above, which leaves no empty word.
            for (const QString& word : nameWords)
                initials.append(word.at(0));
            if (initials.startsWith(joined)) {
                tier = 2;
            } else {
                const QString extra =
                    fold(LocalizedStringKey::resolved(id.summary()) + QLatin1Char(' ') + menuName(id.group()) + QLatin1Char(' ') + id.keywords());
                // Each word may match in either text, so a query can combine part of the name with
                // a keyword.
                const bool all = std::all_of(query.begin(), query.end(), [&](const QString& word) {
                    return name.contains(word) || extra.contains(word);
                });
                if (all)
                    tier = 3;
            }
        }
        // An id that the order lacks gets position 0, level with the order's first entry.
        if (tier >= 0)
            ranked.append({id, tier, position.value(id, 0)});
    }
    // Tier outweighs position, and equal pairs keep the order of allCases because the sort is
    // stable.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return a.tier != b.tier ? a.tier < b.tier : a.position < b.position;
    });
    QList<TumblerID> results;
    results.reserve(ranked.size());
    for (const Ranked& r : ranked)
        results.append(r.id);
    return results;
}

} // namespace tumblers
