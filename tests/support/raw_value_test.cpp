/*
 * Checks the conversion between enum cases and their text, and the order in which allCases() lists
 * them. Expected lists are compared as QList, so a case added, removed or moved fails here as well
 * as a renamed one.
 */
#include "model/catalog/mode_tint.h"
#include "model/catalog/tumbler_group.h"
#include "model/catalog/tumbler_methods.h"

#include <gtest/gtest.h>

namespace tumblers {
namespace {

TEST(RawValueTest, MethodsReadOnlyTheirExactNames)
{
    EXPECT_EQ(allCases<DesktopIconsMethod>(),
              (QList<DesktopIconsMethod>{DesktopIconsMethod::finder, DesktopIconsMethod::desktopSetting,
                                         DesktopIconsMethod::cover}));
    EXPECT_EQ(allCases<MenuBarMethod>(),
              (QList<MenuBarMethod>{MenuBarMethod::icons, MenuBarMethod::cover, MenuBarMethod::autoHide}));
    EXPECT_EQ(rawValue(MenuBarMethod::autoHide), "autoHide");
    EXPECT_EQ(fromRaw<MenuBarMethod>("autoHide"), MenuBarMethod::autoHide);
    EXPECT_EQ(fromRaw<DesktopIconsMethod>("desktopSetting"), DesktopIconsMethod::desktopSetting);
    // Near misses give no value: other capitals, a trailing space, the qualified name and a
    // number. Nothing is trimmed or folded before the comparison.
    for (const char* raw : {"AutoHide", "autohide", "autoHide ", "", "MenuBarMethod::autoHide", "0"})
        EXPECT_EQ(fromRaw<MenuBarMethod>(QString::fromLatin1(raw)), std::nullopt) << raw;
}

TEST(RawValueTest, ModeTintsInPickerOrderWithTheirColours)
{
    const auto tints = allCases<ModeTint>();
    ASSERT_EQ(tints.size(), 12);
    EXPECT_EQ(tints.first(), ModeTint::red);
    EXPECT_EQ(tints.last(), ModeTint::gray);
    // Each tint must come back from its own text, which also shows that no two share one. The
    // colours are fully opaque.
    for (ModeTint tint : tints) {
        EXPECT_EQ(fromRaw<ModeTint>(rawValue(tint)), tint);
        EXPECT_EQ(color(tint).alphaF(), 1.0);
    }
    // Only the spelling "gray" is a case, so the other spelling is refused.
    EXPECT_EQ(fromRaw<ModeTint>("grey"), std::nullopt);
    EXPECT_EQ(color(ModeTint::red), QColor::fromRgb(255, 90, 95));
    EXPECT_EQ(color(ModeTint::gray), QColor::fromRgb(142, 142, 147));
}

TEST(RawValueTest, ShelvesAndGroupsInDeclarationOrder)
{
    EXPECT_EQ(allCases<TumblerShelf>(),
              (QList<TumblerShelf>{TumblerShelf::first, TumblerShelf::more, TumblerShelf::hidden}));
    EXPECT_EQ(allCases<TumblerGroup>().size(), 10);
    EXPECT_EQ(allCases<TumblerGroup>().last(), TumblerGroup::actions);
}

} // namespace
} // namespace tumblers
