#pragma once

#include "views/kit/glyphs.h"

// The drawing functions of the icon set, each returning the art of one or more names of the table.
namespace tumblers::Glyphs {

// The content of a document page.
struct Sheet {
    enum class Kind { blank, lines, dots };
    Kind kind = Kind::blank;
    int lines = 0;

    static Sheet blank() { return {}; }
    static Sheet withLines(int count) { return {Kind::lines, count}; }
    static Sheet dots() { return {Kind::dots, 0}; }
};

// Screens, windows, cards and devices.
GlyphArt dock();
GlyphArt menuBar(bool arrow);
GlyphArt pathBar();
GlyphArt statusBar();
GlyphArt dockSide();
GlyphArt display();
GlyphArt sleepingDisplay();
GlyphArt screenSaver();
GlyphArt window();
GlyphArt windows();
GlyphArt stackedCards();
GlyphArt frontSquare();
GlyphArt sideWindows();
GlyphArt folder();
GlyphArt presentation();
GlyphArt corners();
GlyphArt grid();
GlyphArt quarters();
GlyphArt toggles();
GlyphArt filters();
GlyphArt laptop();
GlyphArt keyboard(bool dots);
GlyphArt battery();
// Conditions that start a mode.
GlyphArt sharedScreen();
GlyphArt batteryLevel(bool charging);
GlyphArt twoDisplays();
GlyphArt plugConnector();
GlyphArt drive();
GlyphArt camera();
GlyphArt video();
GlyphArt printer();
GlyphArt briefcase();
GlyphArt clipboard();
GlyphArt trash();
GlyphArt trashWarning();
GlyphArt controller();
GlyphArt textBox();
GlyphArt terminal();
GlyphArt photo();
GlyphArt playScreen();
GlyphArt reopen();
GlyphArt sort();
GlyphArt closeApp();
GlyphArt closeCard();
GlyphArt document(Sheet sheet);

// Line pictograms and rounded polygons.
GlyphArt sun();
GlyphArt sunset();
GlyphArt wifi();
GlyphArt rune();
GlyphArt globe();
GlyphArt speaker();
GlyphArt recordSign();
GlyphArt snowflake();
GlyphArt wind();
GlyphArt network();
GlyphArt stack();
GlyphArt sliders();
GlyphArt timer();
GlyphArt stopwatch();
GlyphArt clock();
GlyphArt lock();
GlyphArt mic();
GlyphArt headphones();
GlyphArt turn(bool clockwise);
GlyphArt magnifier();
GlyphArt key();
GlyphArt wand();
GlyphArt pencil();
GlyphArt brush();
GlyphArt hammer();
GlyphArt wrench();
GlyphArt flag();
GlyphArt plane();
GlyphArt tray();
GlyphArt note();
GlyphArt leaf();
GlyphArt pointer(bool rays);
GlyphArt shakenPointer();
GlyphArt slashedPointer();
GlyphArt hand();
GlyphArt person(bool walking, bool motion);
GlyphArt eject();
GlyphArt capsLock();
GlyphArt bolt();
GlyphArt star();
GlyphArt starOutline();
GlyphArt house();
GlyphArt cap();

// Figures, marks and lettering.
GlyphArt moon(int stars);
// "moon.zzz.fill": a crescent with a large and a small Z.
GlyphArt sleepingMoon();
GlyphArt bell(bool badge);
GlyphArt cup(bool steam);
GlyphArt sparkles();
GlyphArt bubbles();
GlyphArt cloud();
GlyphArt flame();
GlyphArt backlight();
GlyphArt eye();
GlyphArt heart();
GlyphArt lightbulb();
GlyphArt info();
GlyphArt tomato();
GlyphArt book();
GlyphArt airPods();
GlyphArt gear();
GlyphArt waveform();
GlyphArt halfCircle(bool left);
GlyphArt personFilled();
GlyphArt people();
GlyphArt functionKey();
GlyphArt commandKey();
GlyphArt dayClock();

} // namespace tumblers::Glyphs
