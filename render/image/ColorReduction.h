// Reducing a true-colour picture to the 236-colour display palette.
#pragma once

class VImage;

/// Reduces image to at most VImage::reducedColors colours with Wu's variance-minimising
/// quantiser on a 5-bit-per-channel histogram: the first byte of every pixel becomes the
/// palette index of its colour cell's box (the other two bytes stay), the first 236 palette
/// entries get the boxes' mean colours with the no-collapse flag (black past the last box),
/// and the palette becomes valid. An image whose palette is already valid is left as it is,
/// since its first bytes are indices, not red.
void ReduceColors(VImage& image);
