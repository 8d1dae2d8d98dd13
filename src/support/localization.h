#pragma once

#include <QString>

namespace tumblers {

// Looks a user-visible English text up in the app's default table for the current locale;
// the English text is the key and the fallback.
QString L(const char* english);
QString L(const QString& english);

// A localized-string key turned into plain text: its text in the app's main table for the current
// locale; an empty key gives the empty string.
namespace LocalizedStringKey {
QString resolved(const QString& key);
} // namespace LocalizedStringKey

// Orders two names the way the Finder lists them for the current locale: letters without regard to
// case, digit runs by their value ("Item 2" before "Item 10"). Negative, zero or positive.
int localizedStandardCompare(const QString& a, const QString& b);

} // namespace tumblers
