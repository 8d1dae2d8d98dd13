#pragma once

#include <QString>

namespace tumblers {

// Characters as the user sees them: grapheme clusters, so that an accented letter or an emoji with
// its modifiers counts once and is never split.

// The number of characters in the text.
qsizetype characterCount(const QString& text);
// The first `count` characters of the text; the whole text when it has no more.
QString firstCharacters(const QString& text, qsizetype count);

} // namespace tumblers
