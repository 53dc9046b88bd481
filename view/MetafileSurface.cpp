// VMetafileSurface: drawing recorded as Windows metafile records.
#include "view/MetafileSurface.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Turns drawing calls into Windows metafile records, appended to one byte buffer. Mode changes are
// recorded in OnStateChange, while pen and brush wait for SyncObjects, which runs just before a
// line or shape needs them. Drawing is tested against or cut to the logical window first, so what
// falls outside leaves no record. Object slots are counted here in step with the player's own
// table, because select and delete records name objects by index. Finish comes after all drawing:
// it deletes the selected objects, writes the end record and fills in the header.
enum MetaFunction : uint16_t {
    kMetaEof = 0x0000,
    kMetaSetBkMode = 0x0102,
    kMetaSetRop2 = 0x0104,
    kMetaSetTextColor = 0x0209,
    kMetaSetWindowOrg = 0x020B,
    kMetaSetWindowExt = 0x020C,
    kMetaSetTextAlign = 0x012E,
    kMetaSelectObject = 0x012D,
    kMetaDeleteObject = 0x01F0,
    kMetaCreatePenIndirect = 0x02FA,
    kMetaCreateBrushIndirect = 0x02FC,
    kMetaLineTo = 0x0213,
    kMetaMoveTo = 0x0214,
    kMetaRectangle = 0x041B,
    kMetaSetPixel = 0x041F,
    kMetaTextOut = 0x0521,
    kMetaPatBlt = 0x061D,
};

constexpr uint16_t kTransparent = 1, kOpaque = 2;
constexpr uint16_t kR2Not = 6, kR2CopyPen = 13;
constexpr uint32_t kPatCopy = 0x00F00021;
constexpr size_t kHeaderBytes = 18;

// Values beyond 16 bits are clamped, not wrapped: 40000 becomes 32767 rather than -25536, so a far
// point stays on its own side. Negative values keep their two's complement bits, -1 giving 0xFFFF.
uint16_t Word(int value) {
    return uint16_t(int16_t(std::clamp(value, -32768, 32767)));
}

/// A colour as the two words of a COLORREF (0x00BBGGRR).
std::pair<uint16_t, uint16_t> ColorRef(VColor c) {
    // Red 0x11, green 0x22 and blue 0x33 give the words 0x2211 and 0x0033, low word first.
    return {uint16_t(c.r | (c.g << 8)), uint16_t(c.b)};
}

void PutWord(std::vector<uint8_t>& b, uint16_t w) {
    b.push_back(uint8_t(w));
    b.push_back(uint8_t(w >> 8));
}

// Overwrites four bytes that must already be in the buffer, low byte first.
void SetDword(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

} // namespace

// The zero bytes keep the header's place, since its sizes are known only when the last record is
// written.
VMetafileSurface::VMetafileSurface() : bytes(kHeaderBytes, 0) {}

// The size counts its own two words and the function word too, so a LineTo with two parameters is
// 5 words long. Parameters go out in the order given, and callers pass them in the file's order,
// which puts y before x.
void VMetafileSurface::Record(uint16_t function, const std::vector<uint16_t>& params) {
    const uint32_t words = uint32_t(3 + params.size());
    maxRecordWords = std::max(maxRecordWords, words);
    PutWord(bytes, uint16_t(words));
    PutWord(bytes, uint16_t(words >> 16));
    PutWord(bytes, function);
    for (uint16_t p : params)
        PutWord(bytes, p);
}

// Takes the lowest free slot, as a player does when it meets a create record. If the two
// disagreed, later records would select or delete the wrong object. With slots 0 and 2 in use, the
// next object gets 1.
int VMetafileSurface::AllocateSlot() {
    for (size_t i = 0; i < slots.size(); ++i)
        if (!slots[i]) {
            slots[i] = true;
            return int(i);
        }
    slots.push_back(true);
    // The table grows only when no slot is free, so its length is the peak of objects alive
    // together, not the number ever created.
    maxObjects = std::max(maxObjects, slots.size());
    return int(slots.size() - 1);
}

void VMetafileSurface::DeleteObject(int slot) {
    // A slot of -1 stands for an object not yet created, so callers can pass the previous slot
    // without a test.
    if (slot < 0) return;
    Record(kMetaDeleteObject, {uint16_t(slot)});
    slots[size_t(slot)] = false;
}

int VMetafileSurface::CreatePen(const VPen& p) {
    uint16_t style = 0; // solid
    if (p.style == VPen::Style::Dash) style = 1;
    if (p.style == VPen::Style::Dot) style = 2;
    if (p.style == VPen::Style::Null) style = 5;
    const auto [low, high] = ColorRef(p.color);
    // The width is stored as a point whose second coordinate is unused, hence the 0 after it.
    Record(kMetaCreatePenIndirect, {style, Word(p.width), 0, low, high});
    return AllocateSlot();
}

int VMetafileSurface::CreateBrush(const VBrush& b) {
    const uint16_t style = b.style == VBrush::Style::Hollow ? 1 : 0;
    const auto [low, high] = ColorRef(b.color);
    Record(kMetaCreateBrushIndirect, {style, low, high, 0});
    return AllocateSlot();
}

// Called before drawing rather than on selection, so a pen that is selected and replaced without
// being used costs no records.
void VMetafileSurface::SyncObjects() {
    // The slot test forces the first creation even when the surface's pen equals a default
    // selectedPen.
    if (penSlot < 0 || !(selectedPen == State().pen)) {
        const int slot = CreatePen(State().pen);
        Record(kMetaSelectObject, {uint16_t(slot)});
        // The old pen is deleted only after the new one is selected, because an object in use must
        // not be deleted. Both are alive for a moment, which the peak count includes.
        DeleteObject(std::exchange(penSlot, slot));
        selectedPen = State().pen;
    }
    if (brushSlot < 0 || !(selectedBrush == State().brush)) {
        const int slot = CreateBrush(State().brush);
        Record(kMetaSelectObject, {uint16_t(slot)});
        DeleteObject(std::exchange(brushSlot, slot));
        selectedBrush = State().brush;
    }
}

void VMetafileSurface::OnStateChange(VSurfaceStateChange what, const VSurfaceState& next) {
    // The comparisons below rely on State() still holding the values from before the change.
    const VSurfaceState& now = State();
    switch (what) {
    case VSurfaceStateChange::RasterOp:
        if (next.rasterOp != now.rasterOp)
            Record(kMetaSetRop2, {next.rasterOp == VRasterOp::Invert ? kR2Not : kR2CopyPen});
        break;
    case VSurfaceStateChange::TextColor:
        if (!(next.textColor == now.textColor)) {
            const auto [low, high] = ColorRef(next.textColor);
            Record(kMetaSetTextColor, {low, high});
        }
        break;
    case VSurfaceStateChange::TextAlign:
        if (!(next.align == now.align)) {
            // The flags combine by OR: right and bottom give 2 | 8 = 10. Baseline's 24 includes
            // the bottom bit, and center's 6 the right bit.
            uint16_t mode = 0; // left, top
            if (next.align.horizontal == VTextAlign::Horizontal::Right) mode |= 2;
            if (next.align.horizontal == VTextAlign::Horizontal::Center) mode |= 6;
            if (next.align.vertical == VTextAlign::Vertical::Bottom) mode |= 8;
            if (next.align.vertical == VTextAlign::Vertical::Baseline) mode |= 24;
            Record(kMetaSetTextAlign, {mode});
        }
        break;
    case VSurfaceStateChange::Background:
        Record(kMetaSetBkMode, {next.transparentBackground ? kTransparent : kOpaque});
        break;
    case VSurfaceStateChange::Pen:
    case VSurfaceStateChange::Brush:
        break; // selected into the metafile when something is drawn with them
    }
}

void VMetafileSurface::SetWindowOrg(int x, int y) {
    Record(kMetaSetWindowOrg, {Word(y), Word(x)});
    // The far edges move with the origin so that the extent stays: a 1024 x 768 window at (0, 0)
    // moved to (100, 50) ends at (1124, 818).
    windowRight += x - windowLeft;
    windowBottom += y - windowTop;
    windowLeft = x;
    windowTop = y;
}

void VMetafileSurface::SetWindowExt(int width, int height) {
    Record(kMetaSetWindowExt, {Word(height), Word(width)});
    windowRight = windowLeft + width;
    windowBottom = windowTop + height;
    windowSet = true;
}

// Both edges count as inside, so x = 1024 passes in a window from 0 to 1024.
bool VMetafileSurface::InWindow(int x, int y) const {
    return !windowSet ||
           (x >= windowLeft && x <= windowRight && y >= windowTop && y <= windowBottom);
}

// Corners may come in either order, and touching an edge is enough.
bool VMetafileSurface::MeetsWindow(int left, int top, int right, int bottom) const {
    return !windowSet ||
           (std::max(left, right) >= windowLeft && std::min(left, right) <= windowRight &&
            std::max(top, bottom) >= windowTop && std::min(top, bottom) <= windowBottom);
}

namespace {
/// Cuts the segment (x0, y0)-(x1, y1) to the box (Liang-Barsky); false when none of it is
/// inside.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double left, double top,
                 double right, double bottom) {
    const double dx = x1 - x0, dy = y1 - y0;
    // The part kept runs from enter to leave, as fractions of the segment. From (-100, 50) to
    // (100, 50) in a box starting at x = 0, the left edge gives t = -100 / -200 = 0.5, so the line
    // starts at (0, 50).
    double enter = 0.0, leave = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false; // parallel to this edge and outside it
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment runs inward across this edge, which can only delay its
        // start; a positive one can only bring its end forward.
        if (p[i] < 0.0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        if (enter > leave) return false;
    }
    // The end is computed first, because both ends are measured from the uncut x0 and y0.
    x1 = x0 + leave * dx;
    y1 = y0 + leave * dy;
    x0 += enter * dx;
    y0 += enter * dy;
    return true;
}
} // namespace

void VMetafileSurface::MoveTo(int x, int y) {
    // The move is written with the next line that is drawn from here.
    penX = x;
    penY = y;
}

void VMetafileSurface::LineTo(int x, int y) {
    double x0 = penX, y0 = penY, x1 = x, y1 = y;
    // The position moves to the uncut end even if nothing is recorded, so the next line keeps its
    // true direction.
    penX = x;
    penY = y;
    if (windowSet && !ClipSegment(x0, y0, x1, y1, windowLeft, windowTop, windowRight, windowBottom))
        return;
    const int fromX = int(std::lround(x0)), fromY = int(std::lround(y0));
    const int toX = int(std::lround(x1)), toY = int(std::lround(y1));
    SyncObjects();
    // Joined lines need one MoveTo. After a cut, the file's position differs from the drawing's,
    // and a new MoveTo is written where the next visible part begins.
    if (!fileAtPosition || fileX != fromX || fileY != fromY)
        Record(kMetaMoveTo, {Word(fromY), Word(fromX)});
    Record(kMetaLineTo, {Word(toY), Word(toX)});
    fileX = toX;
    fileY = toY;
    fileAtPosition = true;
}

void VMetafileSurface::Rectangle(int left, int top, int right, int bottom) {
    if (!MeetsWindow(left, top, right, bottom)) return;
    SyncObjects();
    Record(kMetaRectangle, {Word(bottom), Word(right), Word(top), Word(left)});
}

void VMetafileSurface::FillRect(int left, int top, int right, int bottom, const VBrush& fill) {
    if (windowSet) {
        left = std::max(left, windowLeft);
        top = std::max(top, windowTop);
        right = std::min(right, windowRight);
        bottom = std::min(bottom, windowBottom);
    }
    // Tested after the cut, so a box wholly outside the window ends here too. Unlike Rectangle,
    // swapped corners draw nothing.
    if (fill.style == VBrush::Style::Hollow || right <= left || bottom <= top) return;
    // Filling is a pattern copy with the fill's own brush, selected for the blit.
    SyncObjects();
    const int slot = CreateBrush(fill);
    Record(kMetaSelectObject, {uint16_t(slot)});
    Record(kMetaPatBlt, {uint16_t(kPatCopy & 0xFFFF), uint16_t(kPatCopy >> 16), Word(bottom - top),
                         Word(right - left), Word(top), Word(left)});
    // The surface's brush goes back before the fill's is deleted. SyncObjects above has made sure
    // that brushSlot is a real slot.
    Record(kMetaSelectObject, {uint16_t(brushSlot)});
    DeleteObject(slot);
}

void VMetafileSurface::TextOut(int x, int y, const std::string& text) {
    if (!InWindow(x, y)) return;
    // The length is kept within a signed 16-bit count.
    const std::string s = text.substr(0, 32767);
    std::vector<uint16_t> params{uint16_t(s.size())};
    // Two characters share a word, the first in the low byte, and an odd length is padded with
    // zero: "abc" gives 0x6261 and 0x0063.
    for (size_t i = 0; i < s.size(); i += 2)
        params.push_back(uint16_t(uint8_t(s[i]) | (i + 1 < s.size() ? uint8_t(s[i + 1]) << 8 : 0)));
    params.push_back(Word(y));
    params.push_back(Word(x));
    Record(kMetaTextOut, params);
}

void VMetafileSurface::SetPixel(int x, int y, VColor color) {
    if (!InWindow(x, y)) return;
    const auto [low, high] = ColorRef(color);
    Record(kMetaSetPixel, {low, high, Word(y), Word(x)});
}

std::vector<uint8_t> VMetafileSurface::Finish() {
    // A second call returns the same bytes without another end record.
    if (!finished) {
        DeleteObject(std::exchange(penSlot, -1));
        DeleteObject(std::exchange(brushSlot, -1));
        Record(kMetaEof, {});
        finished = true;
        // The header: a disk metafile, 9 words of header, version 3.0, the size
        // in words, the most objects alive at once, the largest record.
        std::vector<uint8_t> header;
        PutWord(header, 2);
        PutWord(header, 9);
        PutWord(header, 0x0300);
        PutWord(header, 0);
        PutWord(header, 0);
        PutWord(header, uint16_t(maxObjects));
        PutWord(header, 0);
        PutWord(header, 0);
        PutWord(header, 0);
        std::copy(header.begin(), header.end(), bytes.begin());
        // The size includes the header: with no drawing at all, 18 bytes and a 6-byte end record
        // make 12 words. The zeros put above only held the place of these two double words.
        SetDword(bytes, 6, uint32_t(bytes.size() / 2));
        SetDword(bytes, 12, maxRecordWords);
    }
    return bytes;
}

std::vector<uint8_t> PlaceableMetafileHeader(int left, int top, int right, int bottom,
                                             int unitsPerInch) {
    const uint16_t words[10] = {
        0xCDD7, 0x9AC6, 0, Word(left), Word(top), Word(right), Word(bottom), Word(unitsPerInch),
        0,      0};
    std::vector<uint8_t> header;
    uint16_t checksum = 0;
    for (uint16_t w : words) {
        PutWord(header, w);
        // For the box 0, 0, 5100, 3840 at 1000 units the checksum comes to 0x4815; zero words
        // leave it unchanged.
        checksum ^= w;
    }
    PutWord(header, checksum);
    return header;
}
