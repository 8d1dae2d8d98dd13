#pragma once

#include "views/kit/glyphs.h"

#include <span>

namespace tumblers::Glyphs {

// One name of the icon set and the drawing function that makes its art.
struct NamedDrawing {
    const char* name;
    GlyphArt (*make)();
};

// The names that have drawings, in the table's order; each name once.
std::span<const NamedDrawing> nameTable();

} // namespace tumblers::Glyphs
