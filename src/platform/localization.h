#pragma once

#include <QString>

namespace tumblers {

// Looks a user-visible English text up in the app's default table for the current locale;
// the English text is the key and the fallback.
QString L(const char* english);
QString L(const QString& english);

} // namespace tumblers
