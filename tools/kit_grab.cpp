// Renders the panel and the shared controls offscreen to PNG files at 2x, dark and light, glass on
// and off, for people to look at: kit_grab [folder].

#include "model/app/preferences.h"
#include "model/catalog/tumbler_id.h"
#include "model/modes/modes.h"
#include "support/shared.h"
#include "views/kit/buttons.h"
#include "views/kit/captions.h"
#include "views/kit/card_surface.h"
#include "views/kit/spinner.h"
#include "views/kit/theme.h"
#include "views/panel/notice.h"
#include "views/panel/panel_view.h"

#include "backdrop.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace tumblers;

namespace {

// Failure is only a warning, so one bad path doesn't stop the other pictures.
void save(const QPixmap& picture, const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!picture.save(path))
        qWarning("could not write %s", qPrintable(path));
}

// Changes the shared preferences, so main calls it before it builds the widgets that are to show
// the look.
void setAppearance(bool dark, bool glass)
{
    Preferences::shared().setAppearance(dark ? Preferences::Appearance::dark : Preferences::Appearance::light);
    Preferences::shared().setGlass(glass);
}

// Returns a sheet without a parent, which the caller has to delete. The controls are made without
// one too, but adding them to the sheet's layouts makes them its children, so they go with it.
QWidget* controlsSheet(bool dark)
{
    auto* sheet = new QWidget;
    // Leaves the sheet's ground empty; grabOnSurface() puts the colour behind it.
    sheet->setAttribute(Qt::WA_TranslucentBackground);
    Environment::setDark(sheet, dark);
    Environment::setPanelContext(sheet, dark ? PanelContext::black : PanelContext::window);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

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
    // Both kinds of card stand side by side, the flat one first.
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
    // The width has to be fixed before the sheet reaches grabOnSurface(), which works out the
    // height from it.
    sheet->setFixedWidth(440);
    return sheet;
}

// Shows the widget, grabs it and lays the result on a solid ground. It changes the widget's height
// and leaves it visible, and the widget stays the caller's.
QPixmap grabOnSurface(QWidget* widget, bool dark)
{
    // This needs a layout whose height depends on its width; for other widgets heightForWidth()
    // returns -1, which is no usable height.
    widget->setFixedHeight(widget->heightForWidth(widget->width()));
    widget->show();
    QApplication::processEvents();
    const QPixmap content = widget->grab();
    // Behind the sheet: the panel's own surface colour.
    QPixmap canvas(content.size());
    // The sheet is 440 units wide and 880 pixels at 2x. Without the ratio the canvas would count
    // as 880 units wide, and the content would fill only a quarter of it.
    canvas.setDevicePixelRatio(content.devicePixelRatio());
    canvas.fill(dark ? Theme::ground() : QColor(236, 236, 236));
    QPainter painter(&canvas);
    painter.drawPixmap(0, 0, content);
    return canvas;
}

} // namespace

int main(int argc, char** argv)
{
    // Both variables are read as QApplication starts, so setting them later would have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    // A temporary folder serves as home, so the preferences and modes set below have a place of
    // their own. It is declared before the app and so removed after the app is gone.
    QTemporaryDir home;
    qputenv("TUMBLERS_HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
    QDir().mkpath(folder);

    for (bool dark : {true, false}) {
        for (bool glass : {true, false}) {
            setAppearance(dark, glass);
            // Lives for one round only, so each panel is built after the appearance it shows was
            // set.
            PanelView panel;
            panel.show();
            QApplication::processEvents();
            const QString name = QStringLiteral("panel-first-start-%1-%2")
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                          glass ? QStringLiteral("glass") : QStringLiteral("solid"));
            // The wider margin of 40 adds 80 to the width and height of the panel.
            save(tools::onBackdrop(panel.grab(), dark, 40), folder, name);
        }
        // The loop above ends with glass off, so it is turned on again for the mode page and the
        // controls.
        setAppearance(dark, true);
        {
            // Replaces the whole list with a single mode, so first() below is sure to be this one.
            Modes::shared().setModes({Mode{QUuid::createUuid(), QStringLiteral("Recording"), QStringLiteral("record.circle"),
                                           ModeTint::red}});
            // Starts the mode before the panel is built, so the page is drawn with it running.
            Modes::shared().toggle(Modes::shared().modes().first().id);
            QApplication::processEvents();
            PanelView panel;
            panel.open(PanelPage::tumbler(TumblerID::darkMode));
            panel.show();
            QApplication::processEvents();
            save(tools::onBackdrop(panel.grab(), dark, 40), folder,
                 QStringLiteral("panel-tumbler-page-mode-running-%1").arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
            // The second toggle ends the mode. Left running, it would show in the panels of the
            // next round.
            Modes::shared().toggle(Modes::shared().modes().first().id);
            QApplication::processEvents();
        }
        QWidget* sheet = controlsSheet(dark);
        save(grabOnSurface(sheet, dark), folder,
             QStringLiteral("kit-controls-%1").arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        // Nothing else owns the sheet; the saved picture is a copy and doesn't need it.
        delete sheet;
    }
    Shared::resetAll();
    return 0;
}
