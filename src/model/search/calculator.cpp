/*
 * Turns typed text into an answer. answer() tries convert() first, which splits off two unit
 * names, looks them up in units() and hands the amount in front of them to evaluate(); other text
 * goes to evaluate() only if it holds both a number and an operator. evaluate() filters the
 * characters and runs Parser, whose methods call one another from the loosest binding to the
 * tightest: expression, term, power, unary, primary, and back to expression inside parentheses.
 * Finite results are printed by format(). A failed parse or conversion is an empty optional, so a
 * half-typed sum gives no answer.
 */
#include "model/search/calculator.h"

#include <QLocale>
#include <QRegularExpression>

#include <unicode/numberformatter.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

namespace tumblers {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Text of nothing but blanks gives an empty string: the first loop carries start up to end and the
// second then has nothing to do.
QString trimmedBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// A recursive-descent parser over the characters of the text; the position only moves forward.
class Parser {
public:
    explicit Parser(QString text) : text_(std::move(text)) {}

    // Sums group from the left: "10-4-3" is (10-4)-3 = 3. An operator with no valid right side
    // voids the whole text, so "5+" has no value, not 5.
    std::optional<double> expression()
    {
        std::optional<double> value = term();
        while (value) {
            const auto op = take(u"+-");
            if (!op)
                break;
            const auto rhs = term();
            if (!rhs)
                return std::nullopt;
            value = *op == u'+' ? *value + *rhs : *value - *rhs;
        }
        return value;
    }

    // Powers group from the right because the exponent is read by power() itself: "2^3^2" is 2^9 =
    // 512. The base comes from unary(), so a sign binds tighter than the power and "-2^2" is 4.
    std::optional<double> power()
    {
        const auto base = unary();
        if (!base)
            return std::nullopt;
        if (!take(u"^"))
            return base;
        // Held across the recursive call, so a chain of powers counts one level for each "^".
        const Deeper deeper(*this);
        if (deeper.tooDeep())
            return std::nullopt;
        const auto exponent = power();
        if (!exponent)
            return std::nullopt;
        return std::pow(*base, *exponent);
    }

    // A sign applies to whatever unary() reads next, so signs can be stacked: "--5" is 5.
    std::optional<double> unary()
    {
        if (const auto sign = take(u"+-")) {
            const Deeper deeper(*this);
            if (deeper.tooDeep())
                return std::nullopt;
            const auto value = unary();
            if (!value)
                return std::nullopt;
            return *sign == u'-' ? -*value : *value;
        }
        auto value = primary();
        // A percent sign divides by 100 and is not a remainder: "50%" is 0.5 and "200+10%" is
        // 200.1. In "5%3" the 3 is left unread, and evaluate() then refuses the text.
        while (value && take(u"%"))
            *value /= 100;
        return value;
    }

    std::optional<double> primary()
    {
        if (take(u"(")) {
            const Deeper deeper(*this);
            if (deeper.tooDeep())
                return std::nullopt;
            const auto value = expression();
            if (!value || !take(u")"))
                return std::nullopt;
            return value;
        }
        // The scan below stops at a space, so leading spaces have to go first. A space inside a
        // number ends it, which leaves "1 2" without a value.
        skipSpaces();
        const qsizetype start = index_;
        while (index_ < text_.size() && (text_[index_].isDigit() || text_[index_] == u'.'))
            ++index_;
        const QByteArray run = text_.mid(start, index_ - start).toLatin1();
        // An empty run means that an operator, a closing parenthesis or the end stands where a
        // number should be.
        if (run.isEmpty() || run == "." || run.count('.') > 1)
            return std::nullopt;
        double value = 0;
        const auto [end, error] = std::from_chars(run.data(), run.data() + run.size(), value);
        // The whole run must be consumed, and a number too large for a double is reported as an
        // error here.
        if (error != std::errc() || end != run.data() + run.size())
            return std::nullopt;
        return value;
    }

    // Consumes one character if it is in the given set. Spaces before it are skipped even when
    // nothing matches, so callers can try one set after another from the same place.
    std::optional<QChar> take(QStringView characters)
    {
        skipSpaces();
        if (index_ < text_.size() && characters.contains(text_[index_]))
            return text_[index_++];
        return std::nullopt;
    }

    void skipSpaces()
    {
        while (index_ < text_.size() && text_[index_] == u' ')
            ++index_;
    }

    bool atEnd() const { return index_ >= text_.size(); }

private:
    // One level of nesting (a parenthesis, a sign or a power) while it lives.
    struct Deeper {
        // Counts up on construction and down on destruction, so the early returns in the parser
        // keep the depth right. The level is counted before tooDeep() is asked: level 256 still
        // passes and 257 fails, which bounds the recursion on long runs of "(" or "-".
        explicit Deeper(Parser& parser) : parser(parser) { ++parser.depth_; }
        ~Deeper() { --parser.depth_; }
        bool tooDeep() const { return parser.depth_ > Calculator::maxDepth; }
        Parser& parser;
    };

    // Products and quotients group from the left: "8/4*2" is 4. Each operand is a full power, so
    // "2*3^2" is 18.
    std::optional<double> term()
    {
        std::optional<double> value = power();
        while (value) {
            const auto op = take(u"*/");
            if (!op)
                break;
            const auto rhs = power();
            if (!rhs)
                return std::nullopt;
            if (*op == u'/') {
                // Division by zero ends the parse with no value, so no infinity enters the rest of
                // the sum.
                if (*rhs == 0)
                    return std::nullopt;
                value = *value / *rhs;
            } else {
                value = *value * *rhs;
            }
        }
        return value;
    }

    QString text_;
    qsizetype index_ = 0;
    int depth_ = 0;
};

std::optional<QString> convert(const QString& query)
{
    // The first group is lazy, so the unit takes its whole word: "5km in mi" splits into "5", "km"
    // and "mi". "5 in in cm" also works, with the first "in" as the unit and the second as the
    // connecting word.
    static const QRegularExpression pattern(
        QStringLiteral("^(.*?)\\s*([a-z°]+)\\s+(?:in|to|as)\\s+([a-z°]+)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(query);
    if (!match.hasMatch())
        return std::nullopt;
    const auto& units = Calculator::units();
    const auto from = units.constFind(match.captured(2).toLower());
    const auto to = units.constFind(match.captured(3).toLower());
    // An unknown name and a pair of different kinds, such as kg to km, are both no conversion;
    // answer() then goes on to try the text as a sum.
    if (from == units.cend() || to == units.cend() || from->kind != to->kind)
        return std::nullopt;
    const QString amountText = trimmedBlanks(match.captured(1));
    if (amountText.isEmpty())
        return std::nullopt;
    // The amount may itself be a sum: "2*3 km in m" converts 6 km and gives 6000 m.
    const auto amount = Calculator::evaluate(amountText);
    if (!amount)
        return std::nullopt;
    double result = 0;
    // Temperatures differ by an offset as well as a scale, so they pass through Celsius. 212 f in
    // k becomes (212-32)*5/9 = 100, then 373.15. Code 0 matches neither branch on either side and
    // leaves the number as it is.
    if (from->kind == Calculator::Kind::temperature) {
        double celsius = *amount;
        if (from->factor == 1)
            celsius = (*amount - 32) * 5 / 9;
        else if (from->factor == 2)
            celsius = *amount - 273.15;
        result = celsius;
        if (to->factor == 1)
            result = celsius * 9 / 5 + 32;
        else if (to->factor == 2)
            result = celsius + 273.15;
    } else {
        // Goes through the base unit: 5 km in mi is 1000*5/1609.344, about 3.106856.
        result = (from->factor * *amount) / to->factor;
    }
    if (!std::isfinite(result))
        return std::nullopt;
    return Calculator::format(result) + QLatin1Char(' ') + to->label;
}

} // namespace

const QHash<QString, Calculator::Unit>& Calculator::units()
{
    static const QHash<QString, Unit> table = [] {
        struct Row {
            Kind kind;
            const char* label;
            double factor;
            const char* names;
        };
        // Names must be lower case, separated by single spaces and made of the letters a to z or
        // "°", or the pattern and lookup in convert() won't find them. They must also be unique
        // across all rows, because a later insert replaces an earlier one.
        const Row rows[] = {
            {Kind::storage, "B", 1, "b byte bytes"},
            {Kind::storage, "KB", 1024, "kb kilobyte kilobytes"},
            {Kind::storage, "MB", 1048576, "mb megabyte megabytes"},
            {Kind::storage, "GB", 1073741824, "gb gigabyte gigabytes"},
            {Kind::storage, "TB", 1099511627776, "tb terabyte terabytes"},
            {Kind::length, "mm", 0.001, "mm millimeter millimeters millimetre millimetres"},
            {Kind::length, "cm", 0.01, "cm centimeter centimeters centimetre centimetres"},
            {Kind::length, "m", 1, "m meter meters metre metres"},
            {Kind::length, "km", 1000, "km kilometer kilometers kilometre kilometres"},
            {Kind::length, "in", 0.0254, "in inch inches"},
            {Kind::length, "ft", 0.3048, "ft foot feet"},
            {Kind::length, "yd", 0.9144, "yd yard yards"},
            {Kind::length, "mi", 1609.344, "mi mile miles"},
            {Kind::weight, "g", 1, "g gram grams"},
            {Kind::weight, "kg", 1000, "kg kilogram kilograms kilo kilos"},
            {Kind::weight, "oz", 28.349523125, "oz ounce ounces"},
            {Kind::weight, "lb", 453.59237, "lb lbs pound pounds"},
            {Kind::temperature, "°C", 0, "c °c celsius"},
            {Kind::temperature, "°F", 1, "f °f fahrenheit"},
            {Kind::temperature, "K", 2, "k kelvin"},
            {Kind::time, "ms", 0.001, "ms millisecond milliseconds"},
            {Kind::time, "s", 1, "s sec secs second seconds"},
            {Kind::time, "min", 60, "min mins minute minutes"},
            {Kind::time, "h", 3600, "h hr hrs hour hours"},
            {Kind::time, "d", 86400, "d day days"},
        };
        QHash<QString, Unit> units;
        for (const Row& row : rows) {
            const Unit unit{row.kind, row.factor, QString::fromUtf8(row.label)};
            for (const QString& name : QString::fromUtf8(row.names).split(QLatin1Char(' ')))
                units.insert(name, unit);
        }
        return units;
    }();
    return table;
}

std::optional<QString> Calculator::answer(const QString& query)
{
    const QString trimmed = trimmedBlanks(query);
    if (trimmed.isEmpty())
        return std::nullopt;
    // Conversions come first because they need no operator, which the test below insists on.
    if (auto converted = convert(trimmed))
        return converted;
    static const QString operators = QString::fromUtf8("+-*/×÷^%");
    const bool hasOperator = std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return operators.contains(c); });
    const bool hasNumber = std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isNumber(); });
    // A bare number such as "42" gets no answer, as it would only repeat the query; "50%" does,
    // since the percent sign counts as an operator.
    if (!hasOperator || !hasNumber)
        return std::nullopt;
    if (const auto value = evaluate(trimmed))
        return format(*value);
    return std::nullopt;
}

std::optional<double> Calculator::evaluate(const QString& text)
{
    // Letters, tabs and commas are refused before parsing, so "1e3" and "1,000*2" have no value.
    // The parser therefore meets only ASCII digits, though its own digit test is wider.
    static const QString allowed = QString::fromUtf8("0123456789+-*/×÷^%(). ");
    for (const QChar c : text) {
        if (!allowed.contains(c))
            return std::nullopt;
    }
    QString plain = text;
    plain.replace(QChar(0x00D7), QLatin1Char('*')).replace(QChar(0x00F7), QLatin1Char('/'));
    Parser parser(plain);
    const auto value = parser.expression();
    if (!value)
        return std::nullopt;
    parser.skipSpaces();
    // Unread text, as in "1+2)", voids the result. So does an overflow such as 10^400, or a power
    // with no real value such as (0-8)^0.5.
    if (!parser.atEnd() || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

QString Calculator::format(double value)
{
    // The shortest text that reads back as the same double, so that base-2 noise rounds away.
    char digits[64];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    const QString plain = error == std::errc() ? QString::fromLatin1(digits, end - digits) : QString::number(value);
    if (error != std::errc())
        return plain;
    // Kept so that a formatter is built only when the locale name changes. Each thread has its
    // own, so no lock is needed.
    thread_local struct Formatter {
        QString locale;
        std::unique_ptr<icu::number::LocalizedNumberFormatter> formatter;
    } cached;
    const QString locale = QLocale().name();
    if (!cached.formatter || cached.locale != locale) {
        cached.locale = locale;
        cached.formatter = std::make_unique<icu::number::LocalizedNumberFormatter>(
            icu::number::NumberFormatter::withLocale(icu::Locale(locale.toUtf8().constData()))
                .precision(icu::number::Precision::minMaxFraction(0, 6))
                .roundingMode(UNUM_ROUND_HALFEVEN)
                .grouping(UNUM_GROUPING_AUTO));
    }
    UErrorCode status = U_ZERO_ERROR;
    // Passing decimal digits instead of the double makes rounding act on the written value:
    // 0.1+0.2 arrives as 0.30000000000000004 and prints as 0.3. Exact halves go to the even digit,
    // so 0.0000025 prints as 0.000002 in an English locale.
    const icu::number::FormattedNumber formatted =
        cached.formatter->formatDecimal(icu::StringPiece(digits, int(end - digits)), status);
    const icu::UnicodeString text = formatted.toString(status);
    // One check covers both ICU calls because they share the status; on failure the unlocalised
    // digits are shown.
    if (U_FAILURE(status) || text.isEmpty())
        return plain;
    // The explicit length matters, as the ICU buffer need not end in a zero. QString copies the
    // characters, so the result outlives the local text.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace tumblers
