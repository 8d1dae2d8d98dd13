/*
 * Finds names for copies kept aside. asideName() probes a callback until a name is free, while
 * keepAside() works from a list of names: it reads each copy's number, sorts newest first, reuses
 * a copy with the same content, or else numbers a new one and lists the surplus.
 */
#include "support/aside_name.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tumblers {

QString asideName(const QString& name, const std::function<bool(const QString&)>& taken)
{
    QString aside = name + QStringLiteral(".unreadable");
    for (int n = 2; taken(aside); ++n)
        aside = name + QStringLiteral(".unreadable-%1").arg(n);
    return aside;
}

namespace {
// 1 for "<name>.unreadable", n for "<name>.unreadable-n" (2 ≤ n, nine digits at most); 0 otherwise.
int keptNumber(const QString& name, const QString& candidate)
{
    const QString first = name + QStringLiteral(".unreadable");
    if (!candidate.startsWith(first))
        return 0;
    if (candidate.size() == first.size())
        return 1;
    const QStringView number = QStringView(candidate).mid(first.size());
    // The size includes the dash, so nine digits remain and neither toInt() nor the +1 in
    // keepAside() can overflow. A leading zero is refused, so "-02" is no copy.
    if (number.size() < 2 || number.size() > 10 || number[0] != u'-' || number[1] == u'0' ||
        !std::all_of(number.begin() + 1, number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return 0;
    bool ok = false;
    const int n = number.mid(1).toInt(&ok);
    return ok && n >= 2 ? n : 0;
}
} // namespace

Aside keepAside(const QString& name, const QStringList& existing, const std::function<bool(const QString&)>& holdsTheSame)
{
    std::vector<std::pair<int, QString>> kept;
    for (const QString& candidate : existing) {
        if (const int n = keptNumber(name, candidate))
            kept.emplace_back(n, candidate);
    }
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    Aside aside;
    for (const auto& [n, copy] : kept) {
        if (holdsTheSame(copy)) {
            aside.name = copy;
            aside.alreadyKept = true;
            return aside;
        }
    }
    // One past the highest number, not the first gap, so that numbers keep telling the age.
    aside.name = kept.empty() ? name + QStringLiteral(".unreadable")
                              : name + QStringLiteral(".unreadable-%1").arg(kept.front().first + 1);
    // The new copy takes one of the three places: with 5, 4 and 3 kept, 6 is new and 3 is dropped.
    for (std::size_t i = mostKeptAside - 1; i < kept.size(); ++i)
        aside.dropped.append(kept[i].second);
    return aside;
}

QString Aside::droppedNote() const
{
    if (dropped.isEmpty())
        return {};
    return QStringLiteral(" Older copies are removed, so that the newest %1 stay: \"%2\".")
        .arg(mostKeptAside)
        .arg(dropped.join(QStringLiteral("\", \"")));
}

} // namespace tumblers
