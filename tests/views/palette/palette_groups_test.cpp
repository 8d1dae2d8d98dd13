/*
 * Checks which groups the palette offers for a query, in what order and with which items. Each
 * lookup writes the query into the shared search and then builds the groups from that search, the
 * shared store, modes and preferences, and the fixture's own model. The first test covers typed
 * queries such as sums, conversions and names; the second covers the blank query, where shelves,
 * hidden tumblers and stored order decide the result.
 */
#include "kit/fixture.h"
#include "model/app/preferences.h"
#include "model/modes/modes.h"
#include "model/search/palette_model.h"
#include "model/search/panel_search.h"
#include "model/store/tumbler_store.h"
#include "views/palette/palette_groups.h"

#include <QLocale>

namespace tumblers {
namespace {

class PaletteGroupsTest : public testing::TumblersTest {
protected:
    void SetUp() override
    {
        TumblersTest::SetUp();
        // Set after the base setup so that it has the last word; number text formatted with the
        // default locale then uses a decimal point on any machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // The result is a snapshot: after changing the store or the model, call this again. The query
    // stays in the shared search until the next call.
    QList<PaletteGroup> groups(const char* query)
    {
        PanelSearch::palette().setText(QString::fromUtf8(query));
        return paletteGroups({PanelSearch::palette(), TumblerStore::shared(), Modes::shared(), Preferences::shared(), model});
    }

    static QStringList ids(const QList<PaletteGroup>& groups)
    {
        QStringList list;
        for (const auto& group : groups)
            list.append(group.id);
        return list;
    }

    // Points into the list passed in, so the list must outlive the pointer; a temporary lasts just
    // to the end of its full expression. Null means no group has that id.
    static const PaletteGroup* find(const QList<PaletteGroup>& groups, const char* id)
    {
        for (const auto& group : groups) {
            if (group.id == QLatin1String(id))
                return &group;
        }
        return nullptr;
    }

    // A fresh model per test, since the framework builds a new fixture each time. Shortcuts and
    // icons set in one test therefore don't show up in the other.
    PaletteModel model;
};

TEST_F(PaletteGroupsTest, SearchGroupsFollowTheQuery)
{
    model.setShortcuts({"Café Time", "Morning"});
    model.setIcons({{"com.example.Kite", 0, "Kite", false}});
    const Mode work{QUuid::createUuid(), QStringLiteral("Dark Work"), QStringLiteral("brain"), ModeTint::indigo};
    Modes::shared().setModes({work});

    // Blank queries browse.
    for (const char* blank : {"", "   "}) {
        // Names the query in failure messages, as both passes run the same checks.
        SCOPED_TRACE(blank);
        const auto browse = groups(blank);
        EXPECT_FALSE(ids(browse).contains("found"));
        EXPECT_TRUE(ids(browse).contains("first"));
        EXPECT_EQ(ids(browse).last(), "shortcuts");
    }

    const auto sum = groups("12*4");
    // Asserted because first() on an empty list is invalid.
    ASSERT_FALSE(sum.isEmpty());
    EXPECT_EQ(sum.first().id, "calc");
    EXPECT_EQ(sum.first().items, QList<PaletteItem>({PaletteItem::calc("48")}));

    const auto conversion = groups("5 km in mi");
    // 5 / 1.609344 is 3.10685596, shown rounded to six decimals.
    EXPECT_EQ(conversion.first().items, QList<PaletteItem>({PaletteItem::calc("3.106856 mi")}));
    EXPECT_FALSE(ids(conversion).contains("emoji"));

    EXPECT_FALSE(ids(groups("a1")).contains("emoji"));
    EXPECT_FALSE(ids(groups("a")).contains("emoji"));

    const auto dm = groups("dm");
    ASSERT_NE(find(dm, "found"), nullptr);
    // "dm" is not a run of letters in "Dark Mode", so a plain substring search of that name would
    // not find it.
    EXPECT_TRUE(find(dm, "found")->items.contains(PaletteItem::tumbler(TumblerID::darkMode)));

    // The mode stands first although Dark Mode's name matches as well.
    const auto dark = groups("dark");
    ASSERT_NE(find(dark, "found"), nullptr);
    EXPECT_EQ(find(dark, "found")->items.first(), PaletteItem::mode(work.id));
    EXPECT_TRUE(find(dark, "found")->items.contains(PaletteItem::tumbler(TumblerID::darkMode)));

    const auto thumbs = groups("thumbs up");
    ASSERT_NE(find(thumbs, "emoji"), nullptr);
    EXPECT_EQ(find(thumbs, "emoji")->items.first(), PaletteItem::emoji(QString::fromUtf8("👍")));
    EXPECT_LE(find(thumbs, "emoji")->items.size(), 8);

    EXPECT_EQ(find(groups("café"), "shortcuts")->items, QList<PaletteItem>({PaletteItem::shortcut("Café Time")}));
    EXPECT_EQ(find(groups("kite"), "icons")->items, QList<PaletteItem>({PaletteItem::icon("com.example.Kite", 0)}));
    // No match gives an empty list, not groups without items.
    EXPECT_TRUE(groups("zzqx").isEmpty());
}

TEST_F(PaletteGroupsTest, BrowseGroupsMapTheShelvesAndOrder)
{
    TumblerStore& store = TumblerStore::shared();
    QList<TumblerID> order = store.order();
    // Everything on the more shelf but Dark Mode; Wi-Fi hidden.
    QSet<TumblerID> folded(order.begin(), order.end());
    folded.remove(TumblerID::darkMode);
    store.setFolded(folded);
    // Wi-Fi is in the folded set as well, so this also shows that hiding wins over the more shelf.
    store.setHidden({TumblerID::wifi});
    // The reordering at the end of the test depends on this setting.
    Preferences::shared().setListOrder(Preferences::ListOrder::fixed);
    Modes::shared().setModes({});

    auto browse = groups("");
    // The model is untouched in this test, and groups with nothing to show are left out.
    EXPECT_FALSE(ids(browse).contains("modes"));
    EXPECT_FALSE(ids(browse).contains("icons"));
    EXPECT_FALSE(ids(browse).contains("shortcuts"));
    ASSERT_NE(find(browse, "first"), nullptr);
    EXPECT_EQ(find(browse, "first")->items, QList<PaletteItem>({PaletteItem::tumbler(TumblerID::darkMode)}));
    ASSERT_NE(find(browse, "group-screen"), nullptr);
    EXPECT_EQ(find(browse, "group-screen")->title, "Screen");
    const QList<PaletteItem> all = joinedItems(browse);
    EXPECT_FALSE(all.contains(PaletteItem::tumbler(TumblerID::wifi)));
    // A folded tumbler must be listed once, not repeated across groups.
    EXPECT_EQ(all.count(PaletteItem::tumbler(TumblerID::hiddenFiles)), 1);
    ASSERT_NE(find(browse, "group-finder"), nullptr);
    EXPECT_TRUE(find(browse, "group-finder")->items.contains(PaletteItem::tumbler(TumblerID::hiddenFiles)));
    QSet<QString> unique;
    for (const auto& group : browse)
        unique.insert(group.id);
    // The set drops repeated ids, so equal sizes prove they are unique. find() needs this, as it
    // stops at the first match.
    EXPECT_EQ(unique.size(), browse.size());

    // Fixed follows the stored order; moving a tumbler to the front moves it in its group.
    order.removeOne(TumblerID::hiddenFiles);
    // Removed first, so the order still holds the id just once.
    order.prepend(TumblerID::hiddenFiles);
    store.setOrder(order);
    browse = groups("");
    // Looked up again because assigning browse invalidated pointers into the old list.
    ASSERT_NE(find(browse, "group-finder"), nullptr);
    EXPECT_EQ(find(browse, "group-finder")->items.first(), PaletteItem::tumbler(TumblerID::hiddenFiles));
}

} // namespace
} // namespace tumblers
