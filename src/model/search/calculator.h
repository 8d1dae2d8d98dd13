#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace tumblers {

// Answers a palette query that is a sum ("12*4") or a unit conversion ("5 km in mi"). Stateless apart
// from the units table, built once.
struct Calculator {
    // What a unit measures; only units of one kind convert into each other.
    enum class Kind { storage, length, weight, temperature, time };

    struct Unit {
        Kind kind = Kind::length;
        // Base units (bytes, metres, grams, seconds) in one; for temperatures a code: 0 Celsius,
        // 1 Fahrenheit, 2 Kelvin.
        double factor = 1;
        // Written after the number in an answer.
        QString label;
    };

    // Unit names in lower case to their units. Storage counts in 1024s.
    static const QHash<QString, Unit>& units();

    // The answer to show for a query, or none.
    static std::optional<QString> answer(const QString& query);
    // The value of an arithmetic text, or none.
    static std::optional<double> evaluate(const QString& text);
    // The number as answers print it: the current locale, grouped, at most six fraction digits.
    static QString format(double value);

    // Deeper nesting of parentheses, signs and powers has no value.
    static constexpr int maxDepth = 256;
};

} // namespace tumblers
