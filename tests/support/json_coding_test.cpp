/*
 * Checks how UUIDs are read from JSON values and written back, and that whatever is not a UUID in
 * the one accepted form raises a DecodingError.
 */
#include "support/decoding_error.h"
#include "support/json_coding.h"

#include <gtest/gtest.h>

namespace tumblers {
namespace {

// Every stored UUID reads through one function, as the platform's decoder reads it: the 36-character
// text in either case, the all-zero one included.
TEST(JsonCodingTest, UuidsReadAsTheDecoderReadsThem)
{
    struct Case {
        QJsonValue value;
        // No value here means that json::uuid must throw. A null QUuid cannot stand for failure,
        // since it is itself a valid result.
        std::optional<QUuid> reads;
    };
    const QUuid id(QStringLiteral("6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B"));
    // QUuid's own parser also takes the text in braces, so the accepted form has to be narrower
    // than what Qt reads.
    const Case cases[] = {
        {QStringLiteral("6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B"), id},
        {QStringLiteral("6f1c2a9e-3b4d-4e5f-8a7b-0c1d2e3f4a5b"), id},
        {QStringLiteral("00000000-0000-0000-0000-000000000000"), QUuid()},
        {QStringLiteral("{6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5B}"), std::nullopt},
        {QStringLiteral("6F1C2A9E3B4D4E5F8A7B0C1D2E3F4A5B"), std::nullopt},
        {QStringLiteral("6F1C2A9E-3B4D-4E5F-8A7B-0C1D2E3F4A5"), std::nullopt},
        {QStringLiteral("zzzzzzzz-0000-0000-0000-000000000000"), std::nullopt},
        {QStringLiteral("00000000-0000-0000-0000-00000000000 "), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QJsonValue(0), std::nullopt},
        {QJsonValue(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        if (c.reads) {
            EXPECT_EQ(json::uuid(c.value), *c.reads);
        } else {
            EXPECT_THROW(json::uuid(c.value), DecodingError);
        }
    }
    // Writing gives the plain text without the braces of QUuid's default form, so that the reader
    // above accepts it again.
    EXPECT_EQ(json::uuidValue(QUuid()), QJsonValue(QStringLiteral("00000000-0000-0000-0000-000000000000")));
}

} // namespace
} // namespace tumblers
