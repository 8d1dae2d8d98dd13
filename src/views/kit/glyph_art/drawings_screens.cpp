// Screens, windows, cards, devices and document pages.

#include "views/kit/glyph_art/drawings.h"
#include "views/kit/glyph_art/shapes.h"

namespace tumblers::Glyphs {

using namespace GlyphShapes;

namespace {

// The frame and the filled strips of menuBar() and statusBar() are all made from this shape, so
// the strips keep the frame's rounded corners.
QPainterPath screenOuter()
{
    return rrect(2.8, 4.6, 18.4, 14.8, 3.4);
}

// A frame 1.9 wide.
QPainterPath screenFrame()
{
    // The opening is inset by 1.9 on each side: 18.4 - 3.8 = 14.6 and 14.8 - 3.8 = 11.0. Its
    // radius shrinks by the same 1.9, from 3.4 to 1.5, so the frame keeps its thickness around the
    // corners.
    return minus(screenOuter(), rrect(4.7, 6.5, 14.6, 11.0, 1.5));
}

QPainterPath displayFrame()
{
    // Built with the same inset as screenFrame(), but 1.4 less tall to leave room for the stand.
    return minus(rrect(2.8, 3.6, 18.4, 13.4, 3.2), rrect(4.7, 5.5, 14.6, 9.6, 1.3));
}

QPainterPath displayStand()
{
    // The neck starts at 16.6, slightly above the display's lower edge at 17.0, and runs into the
    // foot, so nothing comes apart.
    return plus(rrect(11.05, 16.6, 1.9, 2.8, 0.4), rrect(8.2, 18.9, 7.6, 1.9, 0.95));
}

QPainterPath card()
{
    return rrect(2.6, 4.8, 18.8, 14.4, 3.4);
}

QPainterPath roundedSquare()
{
    return rrect(3.2, 3.2, 17.6, 17.6, 5.2);
}

QPainterPath frontCard()
{
    return rrect(7.8, 8.6, 13.4, 11.2, 2.8);
}

QPainterPath contentBlock()
{
    return rrect(5.5, 7.4, 13.0, 4.6, 1.2);
}

} // namespace

GlyphArt dock()
{
    // The soft fill covers the frame's whole opening and also lies beneath the solid bar.
    return {plus(screenFrame(), rrect(6.4, 13.8, 11.2, 3.0, 1.5)), rrect(4.7, 6.5, 14.6, 11.0, 1.6)};
}

GlyphArt menuBar(bool arrow)
{
    const QPainterPath solid = plus(screenFrame(), above(screenOuter(), 9.2));
    if (!arrow)
        return {solid, rrect(4.7, 11.0, 14.6, 6.5, 1.6)};
    // With the arrow, the soft block for the page is left out, since the arrow takes its place
    // below the bar.
    QPainterPath up = line({12, 16.6}, {12, 12.2});
    up.addPath(polyline({{9.7, 14.2}, {12, 11.9}, {14.3, 14.2}}));
    return {solid, outline(up, 1.8)};
}

GlyphArt pathBar()
{
    QPainterPath solid = screenFrame();
    // The three pieces are 4.75 apart, which leaves 0.8 between the outer ones and the frame's
    // opening, from 4.7 to 19.3.
    for (qreal x : {5.5, 10.25, 15.0})
        solid = plus(solid, rrect(x, 14.0, 3.5, 2.8, 1.0));
    return {solid, contentBlock()};
}

GlyphArt statusBar()
{
    // The bar is the outer screen shape cut at 14.4, so its lower corners match the frame's.
    return {plus(screenFrame(), below(screenOuter(), 14.4)), contentBlock()};
}

GlyphArt dockSide()
{
    return {plus(screenFrame(), rrect(5.6, 7.6, 3.0, 8.8, 1.5)), rrect(10.2, 14.2, 8.2, 2.6, 1.3)};
}

GlyphArt display()
{
    return {displayFrame(), plus(displayStand(), rrect(5.5, 6.3, 13.0, 8.0, 1.4))};
}

GlyphArt sleepingDisplay()
{
    return {plus(displayFrame(), minus(disc(7.8, 7.0, 7.2), disc(10.3, 5.6, 6.2))), displayStand()};
}

GlyphArt screenSaver()
{
    return {plus(displayFrame(), fourPointStar(10.6, 10.5, 3.4)), plus(displayStand(), fourPointStar(15.6, 8.3, 1.7))};
}

GlyphArt window()
{
    QPainterPath solid = rrect(3.2, 5.0, 17.6, 14.0, 3.2);
    for (qreal x : {5.6, 8.6, 11.6})
        solid = minus(solid, disc(x, 7.2, 2.0));
    // The line is cut across the full width, which splits the window into a title bar and a
    // separate body.
    return {minus(solid, rect(3.2, 10.6, 17.6, 1.3)), {}};
}

GlyphArt windows()
{
    QPainterPath solid = frontCard();
    for (qreal x : {9.65, 12.45})
        solid = minus(solid, disc(x, 10.45, 1.9));
    // Only the rear card is borrowed. Its gap was cut for the same frontCard() as used here, so
    // the two fit; a change to that card must be matched in stackedCards().
    return {solid, stackedCards().soft};
}

GlyphArt stackedCards()
{
    // The rear card is cut by the front one enlarged by 1.5 on every side: 7.8 - 1.5 = 6.3 and
    // 13.4 + 3 = 16.4. If the front card moves or grows, these numbers must follow.
    return {frontCard(), minus(rrect(2.8, 4.2, 13.4, 11.2, 2.8), rrect(6.3, 7.1, 16.4, 14.2, 3.6))};
}

GlyphArt frontSquare()
{
    // The cut is the front square widened by 1.4 on every side, so the rear one shows only as an
    // angle with an even gap.
    return {rrect(3.2, 8.4, 12.4, 12.4, 3.1), minus(rrect(8.4, 3.2, 12.4, 12.4, 3.1), rrect(1.8, 7.0, 15.2, 15.2, 4.0))};
}

GlyphArt sideWindows()
{
    return {rrect(8.8, 4.8, 12.6, 14.4, 3.0), plus(rrect(2.6, 6.4, 4.4, 5.0, 1.4), rrect(2.6, 12.8, 4.4, 5.0, 1.4))};
}

GlyphArt folder()
{
    // The second shape reaches just over 1 beyond the folder's front, so only the tab's top, from
    // 4.4 to 6.9, remains.
    return {rrect(2.6, 8.0, 18.8, 11.8, 3.1), minus(rrect(2.6, 4.4, 9.6, 8.0, 2.6), rrect(1.4, 6.9, 21.2, 14.0, 3.6))};
}

GlyphArt presentation()
{
    // The bars differ in height but share a base at 13.8, as in 10.4 + 3.4 or 7.0 + 6.8. They are
    // cut from the soft board as well, so the solid bars don't lie over it.
    QPainterPath bars = rrect(7.2, 10.4, 2.3, 3.4, 0.9);
    bars = plus(bars, rrect(10.85, 8.6, 2.3, 5.2, 0.9));
    bars = plus(bars, rrect(14.5, 7.0, 2.3, 6.8, 0.9));
    QPainterPath stand = line({12, 16}, {12, 18.2});
    stand.addPath(polyline({{8.6, 21}, {12, 18.2}, {15.4, 21}}));
    return {plus(rrect(1.9, 3.2, 20.2, 2.1, 1.05), bars),
            plus(minus(rrect(3.6, 5.3, 16.8, 10.6, 2.2), bars), outline(stand, 1.8))};
}

GlyphArt corners()
{
    const QPainterPath ring = minus(rrect(3.0, 4.8, 18.0, 14.4, 3.6), rrect(5.0, 6.8, 14.0, 10.4, 1.6));
    QPainterPath boxes;
    // The boxes sit flush with the ring's outer corners: 14.8 + 6.2 = 21.0 and 13.0 + 6.2 = 19.2.
    // What lies inside them becomes solid and the rest soft, so together the layers make up the
    // whole ring.
    for (QPointF at : {QPointF(3.0, 4.8), QPointF(14.8, 4.8), QPointF(3.0, 13.0), QPointF(14.8, 13.0)})
        boxes = plus(boxes, rect(at.x(), at.y(), 6.2, 6.2));
    return {meet(ring, boxes), minus(ring, boxes)};
}

GlyphArt grid()
{
    GlyphArt art;
    // One list serves rows and columns. A step of 5.9 with squares of 4.4 leaves gaps of 1.5 and
    // equal margins of 3.9.
    const qreal at[] = {3.9, 9.8, 15.7};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QPainterPath square = rrect(at[column], at[row], 4.4, 4.4, 1.35);
            // Corners and centre solid, edge middles soft.
            if ((row + column) % 2 == 0)
                art.solid = plus(art.solid, square);
            else
                art.soft = plus(art.soft, square);
        }
    }
    return art;
}

GlyphArt quarters()
{
    return {plus(rrect(3.6, 3.6, 7.6, 7.6, 2.3), rrect(12.8, 12.8, 7.6, 7.6, 2.3)),
            plus(rrect(12.8, 3.6, 7.6, 7.6, 2.3), rrect(3.6, 12.8, 7.6, 7.6, 2.3))};
}

GlyphArt toggles()
{
    // The upper switch shows its knob as a hole at the right. The lower knob is solid at the left,
    // inside a soft track cleared by a concentric disc of radius 3.2 against the knob's 2.2, which
    // leaves a gap of 1.
    return {plus(minus(rrect(3.2, 4.4, 17.6, 6.8, 3.4), disc(15.2, 5.6, 4.4)), disc(4.4, 14.0, 4.4)),
            minus(rrect(3.2, 12.8, 17.6, 6.8, 3.4), disc(3.4, 13.0, 6.4))};
}

GlyphArt filters()
{
    const auto capsule = [](qreal x) { return rrect(x, 4.6, 5.0, 14.8, 2.5); };
    return {plus(capsule(3.4), minus(capsule(15.6), rrect(17.3, 6.3, 1.6, 11.4, 0.8))), capsule(9.5)};
}

GlyphArt laptop()
{
    return {plus(minus(rrect(4.2, 4.2, 15.6, 11.4, 2.6), rrect(6.1, 6.1, 11.8, 7.6, 0.7)), rrect(10.0, 4.2, 4.0, 2.8, 1.0)),
            rrect(1.8, 17.0, 20.4, 2.6, 1.3)};
}

GlyphArt keyboard(bool dots)
{
    // The board moves up by 1.8 when dots are wanted, so that they fit below it. Everything but
    // the dots has d in its y, and the board then ends at 16.0 while the dots start at 18.75.
    const qreal d = dots ? -1.8 : 0;
    QPainterPath keys;
    for (qreal y : {9.0 + d, 11.8 + d}) {
        for (qreal x : {5.05, 7.95, 10.85, 13.75, 16.65})
            keys = plus(keys, rrect(x, y, 1.8, 1.7, 0.5));
    }
    keys = plus(keys, rrect(8.0, 14.7 + d, 8.0, 1.6, 0.8));
    GlyphArt art{minus(rrect(2.4, 6.2 + d, 19.2, 11.6, 3.1), keys), {}};
    if (dots) {
        for (qreal x : {6.75, 10.75, 14.75})
            art.soft = plus(art.soft, disc(x, 18.75, 2.5));
    }
    return art;
}

GlyphArt battery()
{
    // The charge block keeps 0.8 from the edges of the case's opening at the left, top and bottom,
    // and fills only its left part.
    return {plus(minus(rrect(2.2, 7.2, 17.2, 9.6, 3.0), rrect(4.1, 9.1, 13.4, 5.8, 1.1)), rrect(4.9, 9.9, 4.2, 4.2, 1.1)),
            rrect(20.2, 10.1, 1.8, 3.8, 0.9)};
}

GlyphArt drive()
{
    return {minus(minus(rrect(2.6, 6.4, 18.8, 11.2, 3.2), disc(15.7, 12.7, 2.6)), rrect(5.6, 13.3, 7.0, 1.5, 0.75)), {}};
}

GlyphArt camera()
{
    const QPainterPath body = plus(rrect(2.6, 7.0, 18.8, 12.6, 3.2), rrect(8.2, 4.4, 7.6, 4.4, 1.6));
    // Hole and lens share the centre (12, 13.2). Their radii of 4.1 and 2.3 leave a ring 1.8 wide,
    // and the lens is added last so the hole doesn't remove it.
    return {plus(minus(body, disc(7.9, 9.1, 8.2)), disc(9.7, 10.9, 4.6)), {}};
}

GlyphArt video()
{
    QPainterPath wedge(QPointF(16.9, 10.5));
    wedge.lineTo(20.3, 8.3);
    wedge.quadTo(21.6, 7.5, 21.6, 9.0);
    wedge.lineTo(21.6, 15.0);
    wedge.quadTo(21.6, 16.5, 20.3, 15.7);
    wedge.lineTo(16.9, 13.5);
    wedge.closeSubpath();
    return {rrect(2.4, 6.6, 13.2, 10.8, 3.3), roundedPolygon(wedge, 0.8)};
}

GlyphArt printer()
{
    const QPainterPath paper = rrect(6.6, 14.0, 10.8, 6.8, 1.4);
    // The body is cleared around the sheet first and the sheet is then put back, which makes it
    // look as if it comes out in front.
    return {plus(minus(rrect(2.6, 8.6, 18.8, 9.0, 2.6), grown(paper, 1.6)), paper), rrect(6.6, 3.4, 10.8, 4.2, 1.4)};
}

GlyphArt briefcase()
{
    const QPainterPath body = rrect(2.6, 7.6, 18.8, 12.4, 3.0);
    // The seam crosses the whole body, and the clasp is added afterwards so that it bridges the
    // seam. The handle is trimmed by the body, which leaves only its part above the top edge.
    return {plus(minus(body, rect(2.6, 12.0, 18.8, 1.4)), rrect(10.4, 11.0, 3.2, 3.4, 0.9)),
            minus(minus(rrect(8.4, 3.8, 7.2, 5.4, 1.8), rrect(10.2, 5.6, 3.6, 1.8, 0.4)), body)};
}

GlyphArt clipboard()
{
    const QPainterPath lines = plus(rrect(8.2, 11.0, 7.6, 1.8, 0.9), rrect(8.2, 14.8, 5.0, 1.8, 0.9));
    // The soft board gives way twice: by 1.1 around the clip, as in 8.4 - 1.1 = 7.3, and exactly
    // along the text lines, which are solid.
    return {plus(rrect(8.4, 2.6, 7.2, 4.6, 1.7), lines),
            minus(minus(rrect(4.8, 4.6, 14.4, 16.6, 3.2), rrect(7.3, 1.5, 9.4, 6.8, 2.4)), lines)};
}

GlyphArt trash()
{
    const QPainterPath slats = plus(rrect(9.5, 11.6, 1.7, 6.6, 0.85), rrect(12.8, 11.6, 1.7, 6.6, 0.85));
    QPainterPath lid = plus(rrect(4.0, 5.4, 16.0, 2.4, 1.2), rrect(9.0, 3.0, 6.0, 3.6, 1.5));
    lid = minus(lid, rrect(10.5, 4.5, 3.0, 0.6, 0.3));
    QPainterPath can(QPointF(6.0, 9.4));
    can.lineTo(18.0, 9.4);
    can.lineTo(17.1, 18.9);
    can.quadTo(16.9, 20.8, 15.1, 20.8);
    can.lineTo(8.9, 20.8);
    can.quadTo(7.1, 20.8, 6.9, 18.9);
    can.closeSubpath();
    // The slats belong to the solid layer and are cut from the soft can, so they fill their own
    // openings.
    return {plus(lid, slats), minus(can, slats)};
}

GlyphArt trashWarning()
{
    QTransform shrink;
    // Qt applies the later call to the points first: the can is scaled, then moved. Its corner
    // (6.0, 9.4) becomes (4.92, 7.708) and ends at (3.72, 11.308). Swapping the calls would scale
    // the shift as well.
    shrink.translate(-1.2, 3.6);
    shrink.scale(0.82, 0.82);
    const GlyphArt can = trash();
    const QPainterPath mark = plus(rrect(17.9, 2.8, 2.4, 6.4, 1.2), disc(17.75, 10.25, 2.7));
    const QPainterPath clearance = grown(mark, 2.2);
    // The gap is cut after the can has shrunk, so it keeps its full width, and from both layers,
    // since the mark may come near either.
    return {plus(minus(shrink.map(can.solid), clearance), mark), minus(shrink.map(can.soft), clearance)};
}

GlyphArt controller()
{
    QPainterPath body = plus(rrect(2.4, 7.4, 19.2, 10.4, 5.2), disc(2.8, 12.8, 6.8));
    body = plus(body, disc(14.4, 12.8, 6.8));
    QPainterPath cross = line({7.6, 10}, {7.6, 14});
    cross.addPath(line({5.6, 12}, {9.6, 12}));
    body = minus(body, outline(cross, 1.6));
    body = minus(body, plus(disc(13.9, 12.1, 2.2), disc(16.5, 9.7, 2.2)));
    return {body, {}};
}

GlyphArt textBox()
{
    const QPainterPath frame = minus(rrect(2.6, 5.6, 18.8, 12.8, 3.2), rrect(4.5, 7.5, 15.0, 9.0, 1.3));
    return {plus(frame, text(QStringLiteral("A"), 8.6, {9.6, 12})), rrect(14.2, 8.8, 1.7, 6.4, 0.85)};
}

GlyphArt terminal()
{
    QPainterPath marks = polyline({{6.8, 9.4}, {9.8, 12}, {6.8, 14.6}});
    marks.addPath(line({12, 15}, {16.6, 15}));
    return {minus(card(), outline(marks, 1.8)), {}};
}

GlyphArt photo()
{
    const QPainterPath mountains = roundedPolygon({{5.4, 16.6}, {9.6, 11.4}, {12.4, 14.2}, {15, 11.8}, {18.6, 16.6}}, 1.2);
    return {minus(minus(card(), mountains), disc(6.7, 7.3, 3.0)), {}};
}

GlyphArt playScreen()
{
    return {minus(rrect(2.6, 5.0, 18.8, 14.0, 3.4), roundedPolygon({{10, 8.8}, {15.4, 12}, {10, 15.2}}, 1.6)), {}};
}

GlyphArt reopen()
{
    // The shaft ends at (13.4, 10), where the half circle around (13.4, 13) begins, and the lower
    // line starts from (13.4, 16), where it ends. The head is a separate piece with its tip at the
    // left.
    QPainterPath arrow(QPointF(9, 10));
    arrow.lineTo(13.4, 10);
    addArc(arrow, {13.4, 13}, 3.0, -90, 90, true);
    arrow.lineTo(9.6, 16);
    arrow.addPath(polyline({{11.2, 7.6}, {8.6, 10}, {11.2, 12.4}}));
    return {minus(roundedSquare(), outline(arrow, 2.0)), {}};
}

GlyphArt sort()
{
    // The second arrow is the first turned half round about (12, 12): 9 becomes 15, and the tip at
    // 8.2 becomes one at 15.8.
    QPainterPath arrows = line({9, 16}, {9, 8.4});
    arrows.addPath(polyline({{6.6, 10.6}, {9, 8.2}, {11.4, 10.6}}));
    arrows.addPath(line({15, 8}, {15, 15.6}));
    arrows.addPath(polyline({{12.6, 13.4}, {15, 15.8}, {17.4, 13.4}}));
    return {minus(roundedSquare(), outline(arrows, 1.9)), {}};
}

GlyphArt closeApp()
{
    return crossed(roundedSquare(), 3.4);
}

GlyphArt closeCard()
{
    return crossed(card(), 2.9);
}

// The sheet's kind decides what is cut out of the page. A blank sheet leaves the content empty, so
// that cut changes nothing. The fold is the soft layer, set into the slanted corner with a gap
// cleared around it.
GlyphArt document(Sheet sheet)
{
    QPainterPath page(QPointF(7.4, 2.8));
    page.lineTo(13.4, 2.8);
    page.lineTo(19, 8.4);
    page.lineTo(19, 18.8);
    page.quadTo(19, 21.2, 16.6, 21.2);
    page.lineTo(7.4, 21.2);
    page.quadTo(5, 21.2, 5, 18.8);
    page.lineTo(5, 5.2);
    page.quadTo(5, 2.8, 7.4, 2.8);
    page.closeSubpath();
    page.setFillRule(Qt::WindingFill);

    const QPainterPath fold = roundedPolygon({{13.9, 4.6}, {17.4, 8.1}, {13.9, 8.1}}, 1.2);
    QPainterPath content;
    switch (sheet.kind) {
    case Sheet::Kind::blank:
        break;
    case Sheet::Kind::lines:
        for (int i = 0; i < sheet.lines; ++i) {
            // The last line is shorter, like the end of a paragraph; a single line is therefore
            // short too, and a count of zero or less draws none. Three lines end at 19.3, while a
            // fourth would start at 20.8 and run past the page's bottom at 21.2.
            const qreal width = i == sheet.lines - 1 ? 5.0 : 8.0;
            content = plus(content, rrect(8.0, 11.2 + 3.2 * i, width, 1.7, 0.85));
        }
        break;
    case Sheet::Kind::dots:
        for (qreal x : {7.4, 10.8, 14.2})
            content = plus(content, disc(x, 14.0, 2.4));
        break;
    }
    return {minus(minus(page, grown(fold, 1.2)), content), fold};
}

} // namespace tumblers::Glyphs
