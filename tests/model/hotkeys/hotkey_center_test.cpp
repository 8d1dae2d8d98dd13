#include "platform/apps/process_info.h"
#include "kit/fixture.h"
#include "model/hotkeys/hotkey_center.h"
#include "system/preferences/prefs.h"

namespace tumblers {
namespace {

const QString app = QString::fromLatin1(platform::bundleIdentifier);

class HotkeyCenterTest : public testing::TumblersTest {};

// Unbinding one tumbler rewrites the table with every other stored binding kept.
TEST_F(HotkeyCenterTest, SavingKeepsTheStoredBindingsAndTheUnboundDefaults)
{
    const QString mode = QStringLiteral("mode:0A0B0C0D-1111-2222-3333-444455556666");
    const QString custom = QStringLiteral("custom:AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE");
    Prefs::set(QStringLiteral("hotkeys"),
               QVariantMap{{QStringLiteral("palette"), QString()},
                           {mode, QStringLiteral("1:256")},
                           {QStringLiteral("dock"), QStringLiteral("3:1048576")},
                           {custom, QStringLiteral("2:1048576")},
                           {QStringLiteral("noSuchTumbler"), QStringLiteral("4:1048576")}},
               app);

    HotkeyCenter& center = HotkeyCenter::shared();
    EXPECT_FALSE(center.binding(HotkeyCenter::Target::palette()));
    EXPECT_EQ(center.binding(HotkeyCenter::Target::tumbler(TumblerID::dock)), (Hotkey{3, 0x100000}));

    center.set(std::nullopt, *HotkeyCenter::Target::fromKey(custom));

    EXPECT_EQ(Prefs::get(QStringLiteral("hotkeys"), app).toMap(),
              (QVariantMap{{QStringLiteral("palette"), QString()},
                           {mode, QStringLiteral("1:256")},
                           {QStringLiteral("dock"), QStringLiteral("3:1048576")},
                           {QStringLiteral("recording"), QStringLiteral("15:1835008")}}));
}

} // namespace
} // namespace tumblers
