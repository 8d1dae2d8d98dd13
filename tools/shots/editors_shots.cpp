// The mode editor new and filled in, its menus open, as a sheet over the Modes pane, the Modes pane
// and the weekday picker.

#include "shots.h"

#include "model/app/preferences.h"
#include "model/modes/modes.h"
#include "platform/sim/devices/watch_sources_control.h"
#include "support/tasks.h"
#include "views/editors/mode_editor.h"
#include "views/editors/modes_settings.h"
#include "views/editors/step_rows.h"
#include "views/editors/trigger_fields.h"
#include "views/pages/kit/menu_pill.h"
#include "views/settings/settings_kit.h"
#include "views/settings/settings_opener.h"
#include "views/settings/settings_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace tumblers::shots {

namespace {

using Appearance = Preferences::Appearance;

// Registers pictures of the mode editor, its menus, the Modes pane and the weekday picker, in dark
// and light. The initialiser at the end stores closures, and a picture is built when its closure
// is called. The picture functions first set the appearance in the shared Preferences, then show
// their widgets, let events run for a while and grab the result. Preferences, Modes and the
// settings window are shared, so what one picture changes there can still hold for a later one in
// the same process.
void editorsSettle()
{
    QElapsedTimer timer;
    timer.start();
    // Runs for 400 ms of real time instead of stopping at an empty queue, so timers and animations
    // due within that span also get their turn.
    while (timer.elapsed() < 400)
        QApplication::processEvents();
}

// The mode behind the filled editor and both menu pictures. Its steps use both true and false, and
// its triggers are of three kinds, so the form has varied rows to show.
Mode filled()
{
    Mode mode;
    mode.id = QUuid::createUuid();
    mode.name = QStringLiteral("Lecture");
    mode.symbol = QStringLiteral("graduationcap.fill");
    mode.tint = ModeTint::indigo;
    mode.steps = {RuleStep::tumbler(TumblerID::doNotDisturb, true), RuleStep::tumbler(TumblerID::otherApps, true),
                  RuleStep::tumbler(TumblerID::desktopIcons, false), RuleStep::tumbler(TumblerID::emptyTrash, true)};
    mode.startsWith = {Trigger::time(9, 0, {2, 3, 4, 5, 6}, 720), Trigger::wifi(QStringLiteral("Campus")),
                       Trigger::focus()};
    mode.kept = {QStringLiteral("com.example.notes")};
    mode.countsDown = true;
    return mode;
}

// A new mode gets just an id, a symbol and a tint, so its name and lists stay at their defaults.
// The callbacks are empty because the picture needs neither outcome of the sheet.
QImage editor(Appearance appearance, bool isNew, bool scrolled = false)
{
    Preferences::shared().setAppearance(appearance);
    // The filled mode starts with a Wi-Fi network, and macOS gives out network names only with
    // location access. Access is denied before the editor is built, so the sheet meets that state
    // from the start. The setting belongs to the simulated platform, not to this sheet.
    if (!isNew)
        platform::sim::setLocationAuthorization(platform::LocationAuthorization::denied);
    Mode mode;
    if (isNew) {
        mode.id = QUuid::createUuid();
        mode.symbol = QStringLiteral("sparkles");
        mode.tint = ModeTint::orange;
    } else {
        mode = filled();
    }
    ModeEditor sheet(mode, isNew, [](const Mode&) {}, [] {});
    sheet.show();
    editorsSettle();
    if (scrolled) {
        // A number far larger than the form's height stands for its end, so no height has to be
        // worked out here. The second settle lets the scrolled form repaint before the grab.
        sheet.form()->setScrollPosition(100000);
        editorsSettle();
    }
    return grab(&sheet);
}

// A pill's menu as it opens.
QImage menuOf(Appearance appearance, bool steps)
{
    Preferences::shared().setAppearance(appearance);
    ModeEditor sheet(filled(), false, [](const Mode&) {}, [] {});
    sheet.show();
    editorsSettle();
    // Both pills are looked up in the sheet's children: one through the type StepMenu, the other
    // through its object name, which must match the name the editor gives it.
    MenuPill* pill = steps ? sheet.findChild<StepMenu*>()->pill() : sheet.findChild<MenuPill*>(QStringLiteral("SomethingElse"));
    pill->openMenu();
    editorsSettle();
    const QImage image = grab(pill->menu());
    // The picture is already held in image, so the menu can close while the sheet that its pill
    // belongs to still exists.
    pill->menu()->close();
    return image;
}

// The Modes pane with Call running and Evening left without steps or triggers. With dragging,
// mouse events are sent to a row and the picture is taken before the drag ends.
QImage pane(Appearance appearance, bool dragging = false)
{
    Preferences::shared().setAppearance(appearance);
    Mode call;
    call.id = QUuid::createUuid();
    call.name = QStringLiteral("Call");
    call.symbol = QStringLiteral("video.fill");
    call.tint = ModeTint::green;
    call.steps = {RuleStep::tumbler(TumblerID::doNotDisturb, true), RuleStep::tumbler(TumblerID::microphone, false)};
    call.startsWith = {Trigger::appOpen(QStringLiteral("us.zoom.xos"), QStringLiteral("Zoom")),
                       Trigger::appOpen(QStringLiteral("com.apple.FaceTime"), QStringLiteral("FaceTime"))};
    Mode empty;
    empty.id = QUuid::createUuid();
    empty.name = QStringLiteral("Evening");
    empty.symbol = QStringLiteral("moon.fill");
    empty.tint = ModeTint::purple;
    // The two modes go after those already stored. Their ids are new on each call, so a second
    // call in the same process adds two more instead of replacing the first pair.
    QList<Mode> modes = Modes::shared().modes();
    modes.append({call, empty});
    Modes::shared().setModes(modes);
    // start() is a coroutine and this function is not, so it runs as a task. The settle that
    // follows gives it time to go on before the pane is opened.
    startTask([call]() -> QCoro::Task<> { co_await Modes::shared().start(call, false); });
    editorsSettle();
    SettingsOpener::open(SettingsSection::modes);
    editorsSettle();
    if (!dragging)
        return grab(SettingsOpener::window());
    // The first mode lifted and held between the second and the third.
    auto* modesPane = qobject_cast<ModesSettings*>(SettingsOpener::view()->body());
    FormSection* list = modesPane->form()->sections().first();
    QWidget* row = list->row(0);
    QWidget* onto = list->row(2);
    // Sends one mouse event straight to the row, with the screen point mapped into the row's
    // coordinates. As in Qt's own move events, a move names no causing button and just lists those
    // held down.
    const auto send = [row](QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(row->mapFromGlobal(global)), QPointF(global),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(row, &event);
    };
    const QPoint start = row->mapToGlobal(row->rect().center());
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    // A short move comes before the long one, so that lifting the row and carrying it arrive as
    // separate events. Ten pixels is Qt's default start distance for a drag.
    send(QEvent::MouseMove, start + QPoint(0, 10), Qt::LeftButton);
    // A fifth of the way down lies in the upper half of the third row, on the side of the second.
    // In a row 40 high this is y = 8, while the middle is at 20.
    send(QEvent::MouseMove, onto->mapToGlobal(QPoint(onto->width() / 2, onto->height() / 5)), Qt::LeftButton);
    editorsSettle();
    const QImage shot = grab(SettingsOpener::window());
    // Escape is sent in place of a button release, after the picture is taken, so this function
    // does not drop the row at its new place.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(row, &escape);
    return shot;
}

// The Modes pane's Add opens the editor as a sheet over the window: the window veiled, the sheet at its
// top with its shadow.
QImage sheetOverPane(Appearance appearance)
{
    Preferences::shared().setAppearance(appearance);
    SettingsOpener::open(SettingsSection::modes);
    editorsSettle();
    auto* modesPane = qobject_cast<ModesSettings*>(SettingsOpener::view()->body());
    modesPane->findChild<QAbstractButton*>(QStringLiteral("AddMode"))->click();
    editorsSettle();
    QWidget* window = SettingsOpener::window();
    ModeEditor* sheet = modesPane->editor();
    QImage image = grab(window);
    {
        QPainter painter(&image);
        // The sheet is grabbed apart from the window and painted on top. Its geometry is in screen
        // coordinates: with the window at (100, 80) and the sheet at (260, 80), it is drawn at
        // (160, 0). The enclosing block ends the painter before the image is returned.
        painter.drawImage(window->mapFromGlobal(sheet->geometry().topLeft()), grab(sheet));
    }
    sheet->reject();
    return image;
}

QImage weekdays(Appearance appearance)
{
    Preferences::shared().setAppearance(appearance);
    // Germany's week begins on Monday. The default locale applies to the whole process, so it is
    // set before the picker is built and changed to US English after the grab, or later pictures
    // would use German.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QWidget host;
    host.setAutoFillBackground(true);
    setSettingsTint(&host, color(ModeTint::teal));
    auto* layout = new QHBoxLayout(&host);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(new WeekdayPicker({2, 3, 4, 5, 6}, [](const QList<qint64>&) {}, &host));
    host.show();
    editorsSettle();
    const QImage image = grab(&host);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return image;
}

// Initialising this constant does the registering, so no other code has to call it. It runs during
// static initialisation, when no QApplication can be counted on, so widgets belong inside the
// closures. Nine pictures in two looks make 18.
const bool editorsAdded = [] {
    for (const auto& [suffix, appearance] :
         {std::pair{QStringLiteral("dark"), Appearance::dark}, std::pair{QStringLiteral("light"), Appearance::light}}) {
        // A plain copy for the closures, because C++17 does not let a lambda capture a structured
        // binding.
        const Appearance look = appearance;
        add({QStringLiteral("mode-editor-new-") + suffix, [look] { return editor(look, true); }});
        add({QStringLiteral("mode-editor-filled-") + suffix, [look] { return editor(look, false); }});
        add({QStringLiteral("mode-editor-filled-starts-") + suffix, [look] { return editor(look, false, true); }});
        add({QStringLiteral("mode-editor-step-menu-") + suffix, [look] { return menuOf(look, true); }});
        add({QStringLiteral("mode-editor-something-else-") + suffix, [look] { return menuOf(look, false); }});
        add({QStringLiteral("modes-pane-") + suffix, [look] { return pane(look); }});
        add({QStringLiteral("modes-pane-dragging-") + suffix, [look] { return pane(look, true); }});
        add({QStringLiteral("modes-pane-editor-sheet-") + suffix, [look] { return sheetOverPane(look); }});
        add({QStringLiteral("weekday-picker-monday-first-") + suffix, [look] { return weekdays(look); }});
    }
    return true;
}();

} // namespace

} // namespace tumblers::shots
