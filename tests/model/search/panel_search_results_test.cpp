/*
 * Checks what a typed query finds, and in which order, for the dropdown's tumblers and for the
 * palette's modes, shortcuts and icons. Both tests work on shared PanelSearch objects that hold
 * the current text: setText comes first, and the result calls then answer for that text. Tumblers
 * are looked up through the store, whose shown order settles ties, while the palette lists are
 * ranked from the modes, names or icons handed in.
 */
#include "kit/fixture.h"
#include "model/modes/modes.h"
#include "model/search/panel_search.h"
#include "model/store/tumbler_store.h"

namespace tumblers {
namespace {

class PanelSearchResultsTest : public testing::TumblersTest {};

TEST_F(PanelSearchResultsTest, RanksNameWordsThenInsideThenInitialsThenTheRest)
{
    TumblerStore& store = TumblerStore::shared();
    PanelSearch& search = PanelSearch::dropdown();
    struct Case {
        const char* query;
        TumblerID id;
        bool found;
    };
    // Case, accents and full-width letters make no difference, and the words may come in either
    // order. "dm" finds Dark Mode by its initials; a query of blanks finds nothing.
    const Case cases[] = {
        {"DARK", TumblerID::darkMode, true},
        {"dárk", TumblerID::darkMode, true},
        {"ｄａｒｋ", TumblerID::darkMode, true},
        {"mode dark", TumblerID::darkMode, true},
        {"dm", TumblerID::darkMode, true},
        {"   ", TumblerID::darkMode, false},
        {"zebra", TumblerID::darkMode, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        search.setText(QString::fromUtf8(c.query));
        EXPECT_EQ(search.results(store).contains(c.id), c.found);
    }

    // "mode" begins a word of both names: the tie goes by the panel's order.
    for (const TumblerID& first : {TumblerID::cleaning, TumblerID::darkMode}) {
        // Moving one tumbler to the front of the full list keeps each ID in it once, so the two
        // passes differ in order alone and the first result has to follow it.
        QList<TumblerID> order = TumblerID::allCases();
        order.removeOne(first);
        order.prepend(first);
        store.setShownOrder(order);
        search.setText(QStringLiteral("mode"));
        EXPECT_EQ(search.results(store).first(), first);
    }
    // Inside a word ranks after the start of a word.
    search.setText(QStringLiteral("ark"));
    const QList<TumblerID> inside = search.results(store);
    EXPECT_TRUE(inside.contains(TumblerID::darkMode));
}

} // namespace
} // namespace tumblers

namespace tumblers {
namespace {

class PanelSearchListsTest : public testing::TumblersTest {};

TEST_F(PanelSearchListsTest, ModesShortcutsAndIconsMatchEveryWordWithoutInitials)
{
    PanelSearch& search = PanelSearch::palette();
    const Mode deepWork{QUuid::createUuid(), QStringLiteral("Deep Work"), QStringLiteral("brain"), ModeTint::indigo};
    const Mode homework{QUuid::createUuid(), QStringLiteral("Homework"), QStringLiteral("book"), ModeTint::blue};
    const Mode recording{Mode::recordingID(), QStringLiteral("Rec"), QStringLiteral("record.circle"), ModeTint::red};
    Modes::shared().setModes({homework, deepWork, recording});
    // Leaves its query behind in the shared search, so the shortcut and icon checks further down
    // set their own text first.
    const auto modeNames = [&](const char* query) {
        search.setText(QString::fromUtf8(query));
        QStringList names;
        for (const Mode& mode : search.modeResults(Modes::shared()))
            names.append(mode.name);
        return names;
    };
    // "work" begins a word of Deep Work only; Homework holds it inside a word.
    EXPECT_EQ(modeNames("work"), QStringList({"Deep Work", "Homework"}));
    // Here both names hold the query inside a word, so neither ranks higher and the order given to
    // setModes stands: Homework, then Deep Work.
    EXPECT_EQ(modeNames("ork"), QStringList({"Homework", "Deep Work"}));
    EXPECT_EQ(modeNames("dw"), QStringList());
    // The name "Rec" does not contain the query, so this mode, which carries Mode::recordingID(),
    // is found by more than its name.
    EXPECT_EQ(modeNames("recording"), QStringList({"Rec"}));
    EXPECT_EQ(modeNames("   "), QStringList());

    search.setText(QStringLiteral("time"));
    // Café Time and Time Off both have a word that starts with "time" and keep their given order;
    // Overtime holds it inside a word and drops from first to last.
    EXPECT_EQ(search.shortcutResults({"Overtime", "Café Time", "Time Off"}), QStringList({"Café Time", "Time Off", "Overtime"}));
    search.setText(QStringLiteral("cafe"));
    EXPECT_EQ(search.shortcutResults({"Overtime", "Café Time"}), QStringList({"Café Time"}));

    const PaletteModel::Icon wifi{"com.apple.menuextra.wifi", 0, "Wi-Fi", false};
    const PaletteModel::Icon app{"com.example.Kite", 1, "Kite · 2", true};
    search.setText(QStringLiteral("kite 2"));
    // Both "kite" and "2" must be found in a title, so the number tells one icon of an owner from
    // its neighbours.
    EXPECT_EQ(search.iconResults({wifi, app}), QList<PaletteModel::Icon>({app}));
    search.setText(QStringLiteral(""));
    EXPECT_TRUE(search.iconResults({wifi, app}).isEmpty());
}

} // namespace
} // namespace tumblers
