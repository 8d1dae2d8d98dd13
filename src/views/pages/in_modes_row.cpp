/*
 * Makes a row whose pill shows the modes that include one tumbler and whose menu changes that. A
 * toggled menu action writes to the shared Modes, and its modesChanged signal sets the pill's
 * title anew from summary().
 */
#include "views/pages/in_modes_row.h"

#include "model/modes/modes.h"
#include "support/localization.h"
#include "views/pages/kit/menu_pill.h"
#include "views/pages/kit/row_card.h"

#include <QLocale>
#include <QMenu>

namespace tumblers {

QString InModesRow::summary(const TumblerID& id, const QList<Mode>& modes)
{
    QStringList names;
    for (const Mode& mode : modes) {
        // The recording mode is recognised by its id and shown under a translated word instead of
        // its stored name.
        if (Modes::includes(id, mode))
            names << (mode.id == Mode::recordingID() ? L("Recording") : mode.name);
    }
    if (names.isEmpty())
        return L("None");
    return QLocale().createSeparatedList(names);
}

OptionRow* InModesRow::make(const TumblerID& id, QWidget* parent)
{
    auto* pill = new MenuPill(summary(id, Modes::shared().modes()), std::nullopt, std::nullopt, [id](QMenu* menu) {
        for (const Mode& mode : Modes::shared().modes()) {
            QAction* action = menu->addAction(mode.id == Mode::recordingID() ? L("Recording Mode") : mode.name);
            action->setCheckable(true);
            action->setChecked(Modes::includes(id, mode));
            action->setData(mode.id.toString(QUuid::WithoutBraces));
            const QUuid modeID = mode.id;
            // Connected after setChecked(), so that ticking the action while the menu is filled
            // does not write back to Modes.
            QObject::connect(action, &QAction::toggled, menu,
                             [id, modeID](bool included) { Modes::shared().set(id, modeID, included); });
        }
    });
    auto* row = new OptionRow(L("In modes"), std::nullopt, pill, parent);
    // The pill is the context object, so the connection ends when the pill is destroyed.
    QObject::connect(&Modes::shared(), &Modes::modesChanged, pill,
                     [pill, id] { pill->setTitle(summary(id, Modes::shared().modes())); });
    return row;
}

} // namespace tumblers
