#include "views/panel/modes/modes_strip.h"

#include "model/catalog/mode_tint.h"
#include "model/modes/modes.h"
#include "support/localization.h"
#include "views/kit/buttons.h"
#include "views/kit/captions.h"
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

void clear(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        else if (QLayout* inner = item->layout())
            clear(inner);
        delete item;
    }
}
} // namespace

ModesStrip::ModesStrip(std::function<void(const QUuid&)> open, std::optional<int> limit, QWidget* parent)
    : QWidget(parent), open_(std::move(open)), limit_(limit)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    connect(&Modes::shared(), &Modes::modesChanged, this, &ModesStrip::rebuild);
    connect(&Modes::shared(), &Modes::sessionsChanged, this, &ModesStrip::rebuild);
    rebuild();
}

void ModesStrip::rebuild()
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    clear(column);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 4, 0);
    header->addWidget(new Caption(L("Modes"), QColor(255, 92, 92), this));
    header->addStretch(1);
    auto* plus = new GlyphButton(QStringLiteral("plus"), L("New mode"), this);
    plus->setFixedSize(21, 21);
    connect(plus, &QAbstractButton::clicked, this, &newMode);
    header->addWidget(plus);
    column->addLayout(header);

    const QList<Mode>& modes = Modes::shared().modes();
    if (modes.isEmpty()) {
        auto* row = new QHBoxLayout;
        auto* pill = new PillButton(L("New Mode…"), QStringLiteral("plus"), false, this);
        connect(pill, &QAbstractButton::clicked, this, &newMode);
        row->addWidget(pill);
        row->addStretch(1);
        column->addLayout(row);
        return;
    }
    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    const int shown = limit_ ? std::min<int>(*limit_, modes.size()) : modes.size();
    for (int i = 0; i < shown; ++i) {
        const Mode& mode = modes[i];
        const bool running = Modes::shared().session(mode.id).has_value();
        auto* tile = new PillButton(mode.name, running ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"),
                                    running, this);
        tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const QUuid id = mode.id;
        connect(tile, &QAbstractButton::clicked, this, [id] { Modes::shared().toggle(id); });
        grid->addWidget(tile, i / 2, i % 2);
    }
    column->addLayout(grid);
}

} // namespace tumblers
