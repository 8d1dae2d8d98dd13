/*
 * Searches the titles and phrases of the settings window. results folds the query words, tests
 * them against every entry's folded title and section title, scores the matches, sorts them and
 * drops repeated ids. The index is rebuilt for each search, so its texts come from the
 * localization lookup at that moment.
 */
#include "model/settings/settings_search.h"

#include "support/localization.h"

#include <QSet>

#include <algorithm>

namespace tumblers::SettingsSearch {

QString Entry::id() const
{
    // The section keeps equal titles apart: "Ideas" occurs under both modes and rules, giving two
    // ids that differ before the slash.
    return rawValue(section) + QLatin1Char('/') + title;
}

QList<Entry> entries()
{
    using S = SettingsSection;
    QList<Entry> all;
    for (const S section : allSettingsSections())
        all.append({section, title(section)});
    // The phrases are localization keys, so a changed spelling here changes the lookup. nullptr
    // marks the one phrase that needs an argument filled in and cannot go through L alone.
    const QList<std::pair<S, const char*>> phrases = {
        {S::general, "Appearance"},
        {S::general, nullptr}, // "Open Tumblers at login"
        {S::general, "The dropdown"},
        {S::general, "Show as"},
        {S::general, "Compact"},
        {S::general, "Order"},
        {S::shortcuts, "The palette"},
        {S::shortcuts, "From the menu bar"},
        {S::shortcuts, "In the Shortcuts app"},
        {S::menuBar, "Hide menu bar icons"},
        {S::menuBar, "Bringing them back"},
        {S::menuBar, "Hidden icons come back"},
        {S::menuBar, "Show a mark in the bar while icons are hidden"},
        {S::menuBar, "Spacing"},
        {S::menuBar, "Between icons"},
        {S::switches, "Hide Other Apps keeps"},
        {S::switches, "Hide Other Apps hides"},
        {S::switches, "Yours"},
        {S::switches, "Add Switch…"},
        {S::modes, "Recording Mode"},
        {S::modes, "Add Mode…"},
        {S::modes, "Ideas"},
        {S::modes, "Starts with"},
        {S::modes, "Stays on screen"},
        {S::modes, "Resolution"},
        {S::modes, "Count down 3 · 2 · 1"},
        {S::rules, "Add Rule…"},
        {S::rules, "Ideas"},
        {S::about, "Check for Updates Automatically"},
        {S::about, "Send Feedback"},
        {S::about, "Diagnostic Report"},
    };
    for (const auto& [section, phrase] : phrases)
        all.append({section, phrase ? L(phrase) : L("Open %1 at login").arg(QStringLiteral("Tumblers"))});
    return all;
}

QString fold(const QString& text)
{
    // Compatibility decomposition folds widths and splits accents off their letters.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    }
    return folded.toCaseFolded();
}

QList<Entry> results(const QString& query)
{
    QStringList words;
    for (const QString& word : query.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words.append(fold(word));
    // Past this point words.first() has an element, and an empty query lists nothing rather than
    // the whole index.
    if (words.isEmpty())
        return {};
    struct Match {
        int score;
        Entry entry;
    };
    QList<Match> matches;
    for (const Entry& entry : entries()) {
        const QString title = fold(entry.title);
        // The qualified call is needed because the local variable title hides the function of that
        // name.
        const QString section = fold(tumblers::title(entry.section));
        bool all = true;
        bool allInTitle = true;
        for (const QString& word : words) {
            const bool inTitle = title.contains(word);
            allInTitle = allInTitle && inTitle;
            // A word may be found in the section title instead, so "shortcuts palette" finds "The
            // palette" in the Shortcuts section.
            if (!inTitle && !section.contains(word)) {
                all = false;
                break;
            }
        }
        if (!all)
            continue;
        // A score of 0 needs the whole title to begin with the first word. With English titles,
        // "hide" gives "Hide menu bar icons" 0, "palette" gives "The palette" 1, and "shortcuts
        // palette" gives it 2.
        const int score = title.startsWith(words.first()) ? 0 : allInTitle ? 1 : 2;
        matches.append({score, entry});
    }
    std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) { return a.score < b.score; });
    QList<Entry> found;
    QSet<QString> seen;
    // Equal ids mean equal section and title, hence equal scores, so the stable sort leaves the
    // entry listed first in the index as the one kept.
    for (const Match& match : matches) {
        const QString id = match.entry.id();
        if (seen.contains(id))
            continue;
        seen.insert(id);
        found.append(match.entry);
    }
    return found;
}

} // namespace tumblers::SettingsSearch
