// VMetafileSurface: a drawing surface that records its drawing as a Windows metafile.
#pragma once

#include "framework/SurfaceState.h"

#include <cstdint>
#include <string>
#include <vector>

/// Records every drawing call as a record of a standard (disk) Windows
/// metafile: pens and brushes become indirect objects created, selected and
/// deleted as they change, the raster operations R2_COPYPEN and R2_NOT, text
/// with its colour and alignment, lines, rectangles, filled rectangles (as
/// pattern blits with their own brush) and pixels. Finish gives the bytes.
///
/// Once the logical window is set, drawing is kept inside it, as a program that plays
/// the metafile into its picture shows it: lines are cut at the window's edges, and texts,
/// pixels and rectangles wholly outside it are left out. Readers that size the picture
/// by what is drawn then see the window's shape too.
class VMetafileSurface : public VStatefulSurface {
public:
    VMetafileSurface();

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FillRect(int left, int top, int right, int bottom, const VBrush& brush) override;
    void TextOut(int x, int y, const std::string& text) override;
    void SetPixel(int x, int y, VColor color) override;

    /// The logical window: its origin and extent (from then on the drawing is kept
    /// inside it).
    void SetWindowOrg(int x, int y);
    void SetWindowExt(int width, int height);

    /// Ends the metafile (its end record, the header's sizes) and returns its bytes.
    std::vector<uint8_t> Finish();

protected:
    /// Writes the record of a changed raster operation, text colour or alignment, and of
    /// every background mode.
    void OnStateChange(VSurfaceStateChange what, const VSurfaceState& next) override;

private:
    /// Writes one record: its size in words, the function number, the parameter words.
    void Record(uint16_t function, const std::vector<uint16_t>& params);
    /// Makes the surface's pen and brush the metafile's selected objects.
    void SyncObjects();
    int CreatePen(const VPen& pen);
    int CreateBrush(const VBrush& brush);
    int AllocateSlot();
    void DeleteObject(int slot);

    /// Whether a point, or any of a box, lies inside the window (always, before it is set).
    bool InWindow(int x, int y) const;
    bool MeetsWindow(int left, int top, int right, int bottom) const;

    std::vector<uint8_t> bytes;
    bool windowSet = false;
    int windowLeft = 0, windowTop = 0, windowRight = 0, windowBottom = 0;
    int penX = 0, penY = 0;      // the drawing's current position
    int fileX = 0, fileY = 0;    // the position the records have moved to
    bool fileAtPosition = false; // fileX, fileY hold it
    std::vector<bool> slots;     // the metafile's object table: slots in use
    size_t maxObjects = 0;
    uint32_t maxRecordWords = 0;
    int penSlot = -1, brushSlot = -1; // the objects selected now, -1 for none yet
    VPen selectedPen;
    VBrush selectedBrush;
    bool finished = false;
};

/// The 22-byte header that makes a metafile placeable: the magic number,
/// handle 0, the bounding box, the units per inch, reserved 0 and the checksum
/// (the exclusive-or of the ten 16-bit words before it).
std::vector<uint8_t> PlaceableMetafileHeader(int left, int top, int right, int bottom,
                                             int unitsPerInch);
