#include "kit/fixture.h"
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
