#include "system/power/low_power.h"

#include "system/tools/command.h"

#include <optional>

namespace tumblers {

namespace {

// A decimal integer: an optional sign, then digits, nothing else; empty when it is not one or too large.
std::optional<qint64> lowPowerDecimal(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Accumulate towards the sign, so that the most negative value fits.
        if (negative ? __builtin_mul_overflow(value, 10, &value) || __builtin_sub_overflow(value, digit, &value)
                     : __builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, digit, &value))
            return std::nullopt;
    }
    return value;
}

// The values of `key` under the "Battery Power" and "AC Power" headers of "pmset -g custom".
LowPower::Values parseCustom(const QByteArray& output, const QString& key)
{
    enum class Section { none, battery, charger } section = Section::none;
    LowPower::Values values;
    const QString text = Command::decodeStrict(output);
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("Battery Power")))
            section = Section::battery;
        else if (line.startsWith(QLatin1String("AC Power")))
            section = Section::charger;
        const QStringList pieces = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (pieces.size() < 2 || pieces[0] != key)
            continue;
        const auto value = lowPowerDecimal(pieces[1]);
        if (!value)
            continue;
        if (section == Section::battery)
            values.battery = *value;
        else if (section == Section::charger)
            values.charger = *value;
    }
    return values;
}

} // namespace

QCoro::Task<LowPower::Values> LowPower::current(QString key)
{
    // Named, not temporaries: the compiler mishandles temporaries inside co_await.
    QCoro::Task<Command::Output> running =
        Command::run(QString::fromLatin1("/usr/bin/pmset"), {QString::fromLatin1("-g"), QString::fromLatin1("custom")});
    const Command::Output output = co_await std::move(running);
    co_return parseCustom(output.out, key);
}

} // namespace tumblers
