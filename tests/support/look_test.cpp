/*
 * Checks colours and backgrounds as values: RGB to and from hex text, Look to and from its stored
 * JSON, the older colour names, and the preset tables. Text that cannot be read gives no value
 * instead of a default, while fallback() gives a plain colour for every kind of look tried here.
 * The presets are held to the same round trips as free values, because equality and hashing work
 * on the exact components.
 */
#include "support/look.h"
#include "kit/printers.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace tumblers {
namespace {

TEST(RGBTest, HexParsing)
{
    // Spaces and tabs around the text are dropped, but a newline is not. Three digits are doubled
    // one by one, so abc becomes AABBCC. "+12345" and "0x1234" have six characters and would pass
    // a lenient number parser, so each character must be a hex digit.
    const struct {
        QString text;
        std::optional<QString> hex;
    } cases[] = {
        {" #1f2126\t", "#1F2126"}, {"abc", "#AABBCC"},   {"#ABC", "#AABBCC"}, {"000000", "#000000"},
        {"##123456", std::nullopt}, {"12345", std::nullopt}, {"#1234567", std::nullopt},
        {"12345g", std::nullopt},  {"", std::nullopt},      {"#123456\n", std::nullopt}, {"#", std::nullopt},
        {"+12345", std::nullopt},  {"0x1234", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto rgb = RGB::fromHex(c.text);
        EXPECT_EQ(rgb ? std::optional<QString>(rgb->hex()) : std::nullopt, c.hex) << c.text.toStdString();
    }
    EXPECT_EQ(*RGB::fromHex(" #1f2126 "), Look::graphite());
}

TEST(RGBTest, HexFormRoundsHalvesUpAndKeepsOddValuesInRange)
{
    // 0.5 × 255 is 127.5, which rounds up to 128, or 80 in hex.
    EXPECT_EQ((RGB{0.5, 0.5, 0.5}.hex()), QString("#808080"));
    EXPECT_EQ((RGB{1, 1, 1}.hex()), QString("#FFFFFF"));
    // Out-of-range components are clamped, -3 to 00 and 2 to FF, and NaN becomes 00.
    EXPECT_EQ((RGB{-3, 2, std::nan("")}.hex()), QString("#00FF00"));
    // A preset must equal what its own hex text reads as, so its components have to be exact
    // multiples of 1/255.
    for (const auto& preset : Look::colors())
        EXPECT_EQ(*RGB::fromHex(preset.rgb.hex()), preset.rgb) << preset.name.toStdString();
    for (const auto& preset : Look::gradients()) {
        EXPECT_EQ(*RGB::fromHex(preset.a.hex()), preset.a);
        EXPECT_EQ(*RGB::fromHex(preset.b.hex()), preset.b);
    }
    // 0.0 and -0.0 compare equal, so they must hash alike or equal colours would be lost in a QSet
    // or QHash.
    EXPECT_EQ(qHash(RGB{0, 0, 0}), qHash(RGB{-0.0, 0, 0}));
}

TEST(LookTest, EveryCaseSurvivesItsStoredForm)
{
    const Look looks[] = {
        Look::color(RGB{0.1, 0.2, 0.3}),
        Look::gradient(RGB{0, 0, 0}, RGB{1, 1, 1}, -45),
        Look::mesh("graphite"),
        Look::mesh("no such mesh"),
        Look::wallpaper(20, 35),
        Look::image("/Users/zoë/Pictures/Straße/ß.jpg", 0, 100),
    };
    for (const Look& look : looks) {
        const auto decoded = Look::fromStored(look.stored());
        ASSERT_TRUE(decoded) << look.stored().toStdString();
        EXPECT_EQ(*decoded, look) << look.stored().toStdString();
        EXPECT_EQ(qHash(*decoded), qHash(look));
        // The stored JSON is compact. Only the mesh looks may contain a space, because one of the
        // names does.
        EXPECT_FALSE(look.stored().contains(' ') && look.kind() != Look::Case::mesh);
    }
    EXPECT_EQ(Look::mesh("graphite").stored(), QString(R"({"mesh":{"_0":"graphite"}})"));
    // JSON has no NaN, so such a colour has no stored form and gives an empty text.
    EXPECT_TRUE(Look::color(RGB{std::nan(""), 0, 0}).stored().isEmpty());
}

TEST(LookTest, StoredTextsThatDoNotDecode)
{
    // Exactly one known case must be present: two are refused, while an unknown key beside one is
    // ignored. Each field must be there with its own type, and the angle must be whole, so 45
    // decodes and 45.5 does not.
    const struct {
        const char* text;
        bool decodes;
    } cases[] = {
        {R"({"color":{"_0":{"r":0,"g":0,"b":0}},"mesh":{"_0":"x"}})", false},
        {R"({"mesh":{"_0":"ocean"},"version":3})", true},
        {R"({"version":3})", false},
        {R"({"gradient":{"_0":{"r":0,"g":0,"b":0},"_1":{"r":1,"g":1,"b":1}}})", false},
        {R"({"gradient":{"_0":{"r":0,"g":0,"b":0},"_1":{"r":1,"g":1,"b":1},"angle":45.5}})", false},
        {R"({"gradient":{"_0":{"r":0,"g":0,"b":0},"_1":{"r":1,"g":1,"b":1},"angle":45}})", true},
        {R"({"color":{"_0":{"r":"0","g":0,"b":0}}})", false},
        {R"({"wallpaper":{"blur":1}})", false},
        {R"({"image":{"path":7,"blur":1,"dim":2}})", false},
        {R"({"mesh":"ocean"})", false},
        {R"(["mesh"])", false},
        {"", false},
        {"not json", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Look::fromStored(QString::fromUtf8(c.text)).has_value(), c.decodes) << c.text;
}

TEST(LookTest, LegacyColourNames)
{
    // An old name turns into a plain colour look, and is matched with its exact case.
    EXPECT_EQ(Look::fromLegacy(QString("graphite")), Look::color(Look::graphite()));
    EXPECT_EQ(Look::fromLegacy(QString("ocean"))->fallback().hex(), QString("#1A4073"));
    EXPECT_EQ(Look::fromLegacy(QString("white"))->fallback().hex(), QString("#F5F5F7"));
    EXPECT_FALSE(Look::fromLegacy(QString("Graphite")));
    EXPECT_FALSE(Look::fromLegacy(std::nullopt));
}

TEST(LookTest, FallbackColours)
{
    // A gradient falls back to the mean of its two ends, here (0 + 1) / 2 for each component.
    EXPECT_EQ(Look::gradient(RGB{0, 0, 0}, RGB{1, 1, 1}, 0).fallback(), (RGB{0.5, 0.5, 0.5}));
    EXPECT_EQ(Look::mesh("ember").fallback().hex(), QString("#450A0A"));
    // A mesh name outside the table, here by its capital letter alone, falls back to graphite, as
    // do wallpapers and images.
    EXPECT_EQ(Look::mesh("Ember").fallback(), Look::graphite());
    EXPECT_EQ(Look::wallpaper(0, 0).fallback(), Look::graphite());
    EXPECT_EQ(Look::image("/x.png", 0, 0).fallback(), Look::graphite());
}

TEST(LookTest, PresetTables)
{
    EXPECT_EQ(Look::colors().size(), 14);
    EXPECT_EQ(Look::gradients().size(), 14);
    EXPECT_EQ(Look::meshes().size(), 14);
    EXPECT_EQ(Look::colors()[1].rgb, Look::graphite());
    // The id is the hex text of both ends run together.
    EXPECT_EQ(Look::gradients()[0].id(), QString("#1E293B#020617"));
    // Meshes are looked up by id, not by the display name.
    EXPECT_FALSE(Look::Mesh::named("Ocean"));
    EXPECT_EQ(Look::Mesh::named("ocean")->name, QString("Ocean"));
    EXPECT_EQ(Look::meshes()[3].id, Look::Mesh::named("ocean")->id);
    for (const auto& mesh : Look::meshes())
        EXPECT_EQ(mesh.spots.size(), 3) << mesh.id.toStdString();
}

} // namespace
} // namespace tumblers
