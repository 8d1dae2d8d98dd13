/*
 * Gives queries to Calculator::answer and compares the text it returns, or the lack of one when
 * the query is no complete sum or conversion. A table covers the grammar, number format and units,
 * and a second test takes nesting to its limit and far beyond.
 */
#include "kit/fixture.h"
#include "model/search/calculator.h"

#include <QLocale>

namespace tumblers {
namespace {

class CalculatorTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        // Answers are formatted for the locale, so "1,024" and "3.5" hold only with this one
        // fixed.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
};

TEST_F(CalculatorTest, AnswersSumsAndConversions)
{
    struct Case {
        const char* query;
        const char* answer; // nullptr: no answer
    };
    // Minus binds tighter than a power, so -2^2 is (-2)^2 = 4, and powers group from the right:
    // 2^3^2 is 2^9 = 512. Each percent sign divides by 100. A bare number has no answer, a negated
    // one has. A sum may stand before a unit: 2*512 mb is 1024 mb, hence 1 GB.
    const Case cases[] = {
        {"2+3*4", "14"},
        {"(2+3)*4", "20"},
        {"7/2", "3.5"},
        {"1/3", "0.333333"},
        {"2^10", "1,024"},
        {"0.1+0.2", "0.3"},
        {"5/0", nullptr},
        {"0/0", nullptr},
        {"(2+3", nullptr},
        {"2 x 3", nullptr},
        {"2×3", "6"},
        {"8÷2", "4"},
        {"-2^2", "4"},
        {"2^-1", "0.5"},
        {"2^3^2", "512"},
        {"15%", "0.15"},
        {"200 * 15%", "30"},
        {"50%%", "0.005"},
        {"42", nullptr},
        {"-5", "-5"},
        {"--5", "5"},
        {"abc", nullptr},
        {"1.2.3+1", nullptr},
        {".5+.5", "1"},
        {"5.+1", "6"},
        {"2 3+1", nullptr},
        {"2(3)+1", nullptr},
        {"1\t+1", nullptr},
        {"  12*4  ", "48"},
        {"1 gb in mb", "1,024 MB"},
        {"100 c to f", "212 °F"},
        {"0 k in c", "-273.15 °C"},
        {"90 min as h", "1.5 h"},
        {"1 lb in kg", "0.453592 kg"},
        {"5 KM IN M", "5,000 m"},
        {"2*512 mb in gb", "1 GB"},
        {"5 km in mi", "3.106856 mi"},
        {"5 kg in m", nullptr},
        {"km in m", nullptr},
        {"5 parsecs in m", nullptr},
        {"", nullptr},
        {"   ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const auto answer = Calculator::answer(QString::fromUtf8(c.query));
        if (c.answer)
            EXPECT_EQ(answer, std::optional<QString>(QString::fromUtf8(c.answer)));
        else
            EXPECT_EQ(answer, std::nullopt);
    }
}

TEST_F(CalculatorTest, NestingIsCappedSoThatDeepInputHasNoAnswerInsteadOfOverflowingTheStack)
{
    // Depth 2 with parentheses gives "((1))+1". The added sum matters, since a lone number would
    // have no answer at any depth.
    const auto nested = [](int depth, const char* open, const char* close) {
        return QString::fromLatin1(open).repeated(depth) + QStringLiteral("1") + QString::fromLatin1(close).repeated(depth) +
               QStringLiteral("+1");
    };
    EXPECT_EQ(Calculator::answer(nested(Calculator::maxDepth, "(", ")")), std::optional<QString>("2"));
    EXPECT_EQ(Calculator::answer(nested(Calculator::maxDepth + 1, "(", ")")), std::nullopt);
    // Signs count towards the same limit as parentheses.
    EXPECT_EQ(Calculator::answer(nested(Calculator::maxDepth + 1, "-", "")), std::nullopt);
    EXPECT_EQ(Calculator::answer(QStringLiteral("(").repeated(100000)), std::nullopt);
    EXPECT_EQ(Calculator::answer(QStringLiteral("-").repeated(100000) + QStringLiteral("1")), std::nullopt);
    EXPECT_EQ(Calculator::answer(QStringLiteral("2^").repeated(100000) + QStringLiteral("1")), std::nullopt);
}

} // namespace
} // namespace tumblers
