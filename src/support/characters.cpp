/*
 * Counts and cuts text by walking Qt's grapheme boundaries, as one visible character can span
 * several QChars.
 */
#include "support/characters.h"

#include <QTextBoundaryFinder>

namespace tumblers {

qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

QString firstCharacters(const QString& text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // The text ended before `count` boundaries. A count of zero or less skips the loop and
        // gives an empty string.
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

} // namespace tumblers
