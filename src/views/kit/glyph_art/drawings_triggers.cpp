// The symbols of the conditions that start a mode: sharing, battery levels, a second display and a
// plugged-in device.

#include "views/kit/glyph_art/drawings.h"
#include "views/kit/glyph_art/shapes.h"

namespace tumblers::Glyphs {

using namespace GlyphShapes;

namespace {

QPainterPath batteryShell()
{
    // The cavity sits 1.9 inside the shell on all four sides: the outer box runs from 2.2 to 19.4
    // across and the inner one from 4.1 to 17.5. Change both rectangles together to keep the wall
    // even.
    return minus(rrect(2.2, 7.2, 17.2, 9.6, 3.0), rrect(4.1, 9.1, 13.4, 5.8, 1.1));
}

QPainterPath batteryTip()
{
    return rrect(20.2, 10.1, 1.8, 3.8, 0.9);
}

} // namespace

GlyphArt sharedScreen()
{
    // The gap and the sign share the centre (17.7, 15.7), so the 11.0 and 8.2 discs leave an even
    // 1.4 wide ring.
    const GlyphArt frame = corners();
    // A record sign in the lower right corner, with a gap around it.
    const QPainterPath gap = disc(12.2, 10.2, 11.0);
    return {plus(minus(frame.solid, gap), disc(13.6, 11.6, 8.2)), minus(frame.soft, gap)};
}

GlyphArt batteryLevel(bool charging)
{
    if (!charging)
        return {plus(batteryShell(), rrect(4.9, 9.9, 9.4, 4.2, 1.1)), batteryTip()};
    const QPainterPath bolt = roundedPolygon({{11.6, 5.4}, {7.4, 12.6}, {10.6, 12.6}, {9.4, 18.6}, {13.8, 11.2}, {10.6, 11.2}}, 0.8);
    const QPainterPath full = rrect(4.9, 9.9, 11.8, 4.2, 1.1);
    // The bolt is added last: its 1.2 wider copy first cuts shell and charge alike, which leaves a
    // clear gap all round it.
    return {plus(minus(plus(batteryShell(), full), grown(bolt, 2.4)), bolt), batteryTip()};
}

GlyphArt twoDisplays()
{
    const QPainterPath back = minus(rrect(8.2, 2.6, 13.4, 9.8, 2.4), rrect(9.8, 4.2, 10.2, 6.6, 1.0));
    const QPainterPath frontOuter = rrect(2.4, 7.6, 13.4, 9.8, 2.4);
    const QPainterPath front = minus(frontOuter, rrect(4.0, 9.2, 10.2, 6.6, 1.0));
    const QPainterPath stand = plus(rrect(8.15, 17.2, 1.7, 2.2, 0.4), rrect(5.6, 19.2, 6.8, 1.8, 0.9));
    // Cutting with the front's full outer shape, not its hollow frame, keeps the back display from
    // showing through the front one's window.
    return {plus(front, stand), minus(back, grown(frontOuter, 2.2))};
}

GlyphArt plugConnector()
{
    const QPainterPath body = rrect(7.4, 8.6, 9.2, 8.0, 2.4);
    const QPainterPath pins = plus(rrect(9.0, 3.6, 1.9, 5.6, 0.9), rrect(13.1, 3.6, 1.9, 5.6, 0.9));
    const QPainterPath cable = outline(line({12.0, 16.2}, {12.0, 21.4}), 2.4);
    return {plus(body, cable), pins};
}

} // namespace tumblers::Glyphs
