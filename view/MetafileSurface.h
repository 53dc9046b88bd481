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
class VMetafileSurface : public VStatefulSurface {
public:
    VMetafileSurface();

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FillRect(int left, int top, int right, int bottom, const VBrush& brush) override;
    void TextOut(int x, int y, const std::string& text) override;
    void SetPixel(int x, int y, VColor color) override;

    /// The logical window: its origin and extent.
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

    std::vector<uint8_t> bytes;
    std::vector<bool> slots; // the metafile's object table: slots in use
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
