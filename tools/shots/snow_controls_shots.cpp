// The snow page's kind cards, each chosen, and its wind preview still and blowing, on the panel's
// dark and light grounds.

#include "backdrop.h"
#include "shots.h"

#include "model/catalog/tumbler_id.h"
#include "views/effects/snow_kind_row.h"
#include "views/effects/snow_scene.h"
#include "views/kit/theme.h"

namespace tumblers::shots {

namespace {

// Draws two snow controls as widgets of their own and lays each grab on a ground colour that suits
// its scheme. kinds and preview take the same path: build the widget on the stack, set its scheme,
// size it, show it, let it run for 400 ms, then grab it. snowControlsAdded registers seven
// pictures per scheme, fourteen in all.
QColor ground(bool dark)
{
    return dark ? Theme::ground() : QColor(236, 236, 236);
}

QImage kinds(Snow::Kind chosen, bool dark)
{
    SnowKindRow row(Binding<Snow::Kind>::held(chosen), TumblerID::snow.tint());
    Environment::setDark(&row, dark);
    // This size lasts because show() creates the window before the grab; for a widget not yet
    // created, grab would call adjustSize and could lose the width of 404.
    row.resize(404, row.sizeHint().height());
    row.show();
    settle(400);
    return onGround(grab(&row), ground(dark));
}

QImage preview(QPointF wind, bool dark, Snow::Kind kind)
{
    SnowScene scene(Binding<QPointF>::held(wind), kind, 60, TumblerID::snow.tint(), 178);
    Environment::setDark(&scene, dark);
    scene.resize(416, scene.sizeHint().height());
    scene.show();
    settle(400);
    return onGround(grab(&scene), ground(dark));
}

const bool snowControlsAdded = [] {
    for (bool dark : {true, false}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The first entry spells out std::pair to give the list its element type, which the bare
        // braces after it rely on.
        for (const auto& [kind, name] : {std::pair{Snow::Kind::snow, "snow"}, {Snow::Kind::flakes, "flakes"},
                                         {Snow::Kind::stars, "stars"}, {Snow::Kind::confetti, "confetti"}}) {
            add({QStringLiteral("snow-kinds-%1-%2").arg(QLatin1String(name), scheme),
                 [kind, dark] { return kinds(kind, dark); }});
        }
        // The empty braces make a wind of (0, 0).
        add({QStringLiteral("snow-wind-still-") + scheme, [dark] { return preview({}, dark, Snow::Kind::snow); }});
        add({QStringLiteral("snow-wind-35-") + scheme,
             [dark] { return preview({0.35, 0}, dark, Snow::Kind::flakes); }});
        add({QStringLiteral("snow-wind-up-left-") + scheme,
             [dark] { return preview({-0.6, 0.5}, dark, Snow::Kind::confetti); }});
    }
    return true;
}();

} // namespace

} // namespace tumblers::shots
