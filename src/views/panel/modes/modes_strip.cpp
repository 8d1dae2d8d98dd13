/*
 * Lays out the user's modes as a hero, a grid of tiles or an invitation to make the first one. The
 * constructor and the modesChanged signal both go through rebuild(), which compares the ids now
 * listed with those of the last build. If they match, the existing widgets get the new values;
 * otherwise the layout is emptied and built again for the new number of modes.
 */
#include "views/panel/modes/modes_strip.h"

#include "model/modes/modes.h"
#include "support/localization.h"
#include "views/kit/buttons.h"
#include "views/kit/captions.h"
#include "views/kit/discard.h"
#include "views/panel/modes/mode_hero.h"
#include "views/settings/settings_opener.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tumblers {

namespace {
void newMode()
{
    SettingsOpener::open(SettingsSection::modes, true, std::nullopt);
}

const QColor coral(255, 92, 92);

} // namespace

ModesStrip::ModesStrip(std::function<void(const QUuid&)> open, std::optional<int> limit, QWidget* parent)
    : QWidget(parent), open_(std::move(open)), limit_(limit)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    connect(&Modes::shared(), &Modes::modesChanged, this, &ModesStrip::rebuild);
    rebuild();
}

void ModesStrip::rebuild()
{
    // The same modes in the same order: the hero and the tiles take the new values in place.
    const QList<Mode>& now = Modes::shared().modes();
    QList<QUuid> ids;
    for (const Mode& mode : now)
        ids << mode.id;
    // built_ matters on the first call with no modes: the empty list equals the initial shownIDs_,
    // and without the flag the header and the pill would not be built.
    if (built_ && ids == shownIDs_) {
        if (hero_)
            hero_->setMode(now.first());
        // The tiles may be fewer than the modes because of the limit, so the loop runs over the
        // tiles; equal ids in equal order make index i the same mode in both.
        for (qsizetype i = 0; i < tiles_.size(); ++i)
            tiles_[i]->setMode(now[i]);
        return;
    }
    built_ = true;
    // Holds every id, including those beyond the limit, so a change among modes without a tile
    // rebuilds as well.
    shownIDs_ = ids;

    auto* column = static_cast<QVBoxLayout*>(layout());
    discardItems(column);
    // Cleared because they point at discarded widgets; each branch below sets only what it builds,
    // and the accessors return null or an empty list for the rest.
    hero_ = nullptr;
    tiles_.clear();
    plus_ = nullptr;
    pill_ = nullptr;

    const QList<Mode>& modes = Modes::shared().modes();
    if (modes.size() == 1) {
        const QUuid id = modes.first().id;
        hero_ = new ModeHero(modes.first(), [this, id] {
            // An empty open_ makes the click do nothing, as calling an empty std::function would
            // throw. The id is captured by value, so it does not depend on the list staying
            // unchanged.
            if (open_)
                open_(id);
        }, this);
        column->addWidget(hero_);
        return;
    }

    auto* header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 4, 0);
    header->addWidget(new Caption(L("Modes"), coral, this));
    header->addStretch(1);
    auto* plus = new GlyphButton(QStringLiteral("plus"), L("New mode"), this);
    // At 80 % of its size.
    plus->setFixedSize(plus->sizeHint() * 0.8);
    connect(plus, &QAbstractButton::clicked, this, &newMode);
    header->addWidget(plus);
    plus_ = plus;
    column->addLayout(header);

    if (modes.isEmpty()) {
        auto* row = new QHBoxLayout;
        auto* pill = new PillButton(L("New Mode…"), QStringLiteral("plus"), false, this);
        connect(pill, &QAbstractButton::clicked, this, &newMode);
        row->addWidget(pill);
        row->addStretch(1);
        column->addLayout(row);
        pill_ = pill;
        return;
    }
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    const int shown = limit_ ? std::min<int>(*limit_, int(modes.size())) : int(modes.size());
    for (int i = 0; i < shown; ++i) {
        const QUuid id = modes[i].id;
        auto* tile = new ModeTile(modes[i], [this, id] {
            if (open_)
                open_(id);
        }, this);
        // Fills row by row: tile 3 goes to row 1, column 1. With 6 modes and a limit of 4, that is
        // the last one.
        grid->addWidget(tile, i / 2, i % 2);
        tiles_ << tile;
    }
    column->addLayout(grid);
}

} // namespace tumblers
