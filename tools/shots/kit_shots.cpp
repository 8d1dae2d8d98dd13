// The shared controls on the panel's ground, and a tumbler's page while a mode runs; dark and light.

#include "shots.h"

#include "backdrop.h"

#include "model/app/preferences.h"
#include "model/catalog/tumbler_id.h"
#include "model/modes/modes.h"
#include "views/kit/buttons.h"
#include "views/kit/captions.h"
#include "views/kit/card_surface.h"
#include "views/kit/spinner.h"
#include "views/kit/theme.h"
#include "views/panel/notice.h"
#include "views/panel/panel_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace tumblers::shots {

namespace {

// Registers two pictures in dark and light: a sheet with the shared controls, and a tumbler's page
// while a mode runs. Both set the appearance and glass in the shared Preferences before a widget
// is built. controlsSheet() only assembles the sheet, and controls() owns it, fixes its height and
// grabs it. The page picture first replaces the shared list of modes and starts one, then builds
// the panel.
void setAppearance(bool dark, bool glass)
{
    Preferences::shared().setAppearance(dark ? Preferences::Appearance::dark : Preferences::Appearance::light);
    Preferences::shared().setGlass(glass);
}

// Returns a sheet without a parent, so the caller has to delete it. The height is left open,
// because it depends on the width set at the end.
QWidget* controlsSheet(bool dark)
{
    auto* sheet = new QWidget;
    sheet->setAttribute(Qt::WA_TranslucentBackground);
    Environment::setDark(sheet, dark);
    Environment::setPanelContext(sheet, dark ? PanelContext::black : PanelContext::window);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    // This layout belongs to no widget yet, so its buttons have no parent at first. addLayout() on
    // the column gives them to the sheet, which then deletes them with itself. The other rows work
    // the same way.
    auto* pills = new QHBoxLayout;
    pills->setSpacing(8);
    pills->addWidget(new PillButton(QStringLiteral("Start"), QStringLiteral("play.fill"), true));
    pills->addWidget(new PillButton(QStringLiteral("Edit"), QStringLiteral("pencil")));
    pills->addWidget(new PillButton(QStringLiteral("Choose")));
    pills->addWidget(new GlyphButton(QStringLiteral("gearshape.fill"), QStringLiteral("Settings")));
    pills->addWidget(new GlyphButton(QStringLiteral("power"), QStringLiteral("Quit Tumblers")));
    // The stretch takes up the spare width, so the controls stay together at the left.
    pills->addStretch();
    column->addLayout(pills);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addWidget(new TintChip(QStringLiteral("+15 min"), QColor(0x5A, 0xC8, 0xFA)));
    chips->addWidget(new TintChip(QStringLiteral("Focus"), QColor(0xA7, 0x8B, 0xFA)));
    chips->addWidget(new BrandLink(QStringLiteral("tumblers.app"), QUrl(QStringLiteral("https://tumblers.app")),
                                   Theme::font(12, QFont::Medium)));
    chips->addWidget(new Spinner(16));
    chips->addStretch();
    column->addLayout(chips);

    auto* captions = new QHBoxLayout;
    captions->setSpacing(16);
    captions->addWidget(new Caption(QStringLiteral("Switches"), QColor(0x4D, 0x93, 0xFF)));
    captions->addWidget(new Caption(QStringLiteral("Actions")));
    captions->addWidget(new KeyHint(QStringLiteral("Palette"), {QStringLiteral("⌃"), QStringLiteral("⌥"), QStringLiteral("Space")}));
    captions->addStretch();
    column->addLayout(captions);

    auto* cards = new QHBoxLayout;
    // One card with raised off and one with it on, for comparison. They have no content to take a
    // size from, so it is fixed.
    for (bool raised : {false, true}) {
        auto* card = new CardSurface(14, raised);
        card->setFixedSize(120, 56);
        cards->addWidget(card);
    }
    cards->addStretch();
    column->addLayout(cards);

    column->addWidget(new Notice(QStringLiteral("arrow.uturn.backward.circle.fill"), Theme::good(),
                                 QStringLiteral("Recording Mode was still on when Tumblers quit, so its changes were put back."),
                                 [] {}));
    sheet->setFixedWidth(440);
    return sheet;
}

QImage controls(bool dark)
{
    setAppearance(dark, true);
    std::unique_ptr<QWidget> sheet(controlsSheet(dark));
    // The width is already fixed at 440, so the height that fits can be asked for it. QWidget
    // answers -1 if nothing in the layout has a height that depends on its width, so the sheet
    // needs at least one such child.
    sheet->setFixedHeight(sheet->heightForWidth(sheet->width()));
    sheet->show();
    QApplication::processEvents();
    return onGround(grab(sheet.get()), dark ? Theme::ground() : QColor(236, 236, 236));
}

// A tumbler's page while a mode runs: the page shows the mode's hold.
QImage tumblerPageModeRunning(bool dark)
{
    setAppearance(dark, true);
    // Only the id, name, symbol and tint are given; the other fields keep their defaults.
    const Mode recording{QUuid::createUuid(), QStringLiteral("Recording"), QStringLiteral("record.circle"), ModeTint::red};
    // The mode must be in the list first, since toggle() is given just its id. The id is new, so
    // the mode cannot be running yet and the toggle is there to start it.
    Modes::shared().setModes({recording});
    Modes::shared().toggle(recording.id);
    QApplication::processEvents();
    PanelView panel;
    // The page is opened before the panel is shown, so the panel appears on it and no change of
    // page falls into the grab.
    panel.open(PanelPage::tumbler(TumblerID::darkMode));
    panel.show();
    QApplication::processEvents();
    return onBackdrop(grab(&panel), dark, 40);
}

// Two pictures in two looks make four. The mode is started inside its closure, not while
// registering.
const bool kitAdded = [] {
    for (bool dark : {true, false}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        add({QStringLiteral("kit-controls-") + scheme, [dark] { return controls(dark); }});
        add({QStringLiteral("panel-tumbler-page-mode-running-") + scheme, [dark] { return tumblerPageModeRunning(dark); }});
    }
    return true;
}();

} // namespace

} // namespace tumblers::shots
