// The draw modes and pen kinds with which every drawable is asked to draw.
#pragma once

/// How a drawing request draws; every drawable remembers the last mode it
/// was drawn in (except the plain mode), and kRepeat asks for that mode again.
enum DrawMode : int {
    kDrawNormal = 1,    // pens by kind, copy, black text
    kDrawRubber = 2,    // inverting, hollow brush, white text
    kDrawErase = 3,     // white pen and brush
    kDrawMode4 = 4,     // pens by kind, raster operation unchanged
    kDrawRubberBox = 5, // as rubber; forms draw as their box
    kDrawMode6 = 6,     // pens by kind, raster operation unchanged
    kDrawPlain = 7,     // as normal, but not remembered; forms draw as their box
    kDrawHighlight = 8, // red pen and brush
    kDrawOutline = 9,   // grey pen, hollow brush
    kDrawRepeat = 10,   // the mode the object last remembered
};

/// Which pen (and for some kinds, brush) a drawing selects.
enum PenKind : int {
    kPenBlack = 1,    // stock black pen and black brush
    kPenGrey = 2,     // solid grey
    kPenWhite = 3,    // stock white pen and white brush
    kPenGreyDash = 4, // dashed grey
    kPenRed = 5,      // solid red pen and red brush (selection)
    kPenOlive = 6,    // solid olive (lights)
};
