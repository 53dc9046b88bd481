// VViewRecord: what a workspace file keeps of one view window, held as plain data.
#pragma once

#include "model/ViewTran.h"

#include <cstdint>

class VArchiveStream;

/// The placement of a view's frame window: eleven 16-bit fields, 22 bytes in a file.
struct VWindowPlacement {
    int16_t length = 22;
    int16_t flags = 0;
    int16_t showCommand = 1;
    int16_t minX = -1, minY = -1;
    int16_t maxX = -1, maxY = -1;
    int16_t normalLeft = 0, normalTop = 0, normalRight = 0, normalBottom = 0;
    friend bool operator==(const VWindowPlacement&, const VWindowPlacement&) = default;

    /// Writes or reads the eleven fields in this order (every stored value is kept as read).
    void Serialize(VArchiveStream& ar);
};

/// One view of a workspace as its file records it: the projection (with its
/// camera), the grid size and the frame window's placement. The view windows
/// take their state from these records and give it back before saving.
class VViewRecord {
public:
    VViewRecord() = default;
    VViewRecord(const VViewRecord&) = delete;
    VViewRecord& operator=(const VViewRecord&) = delete;

    /// The state of a view of a new workspace: View Width 200, World Width 1000, grid 10.
    void Reset();

    /// WORD 1, the projection record, the grid size (double) and the placement.
    /// A record with another version word reads nothing more and keeps its defaults.
    void Serialize(VArchiveStream& ar);

    VViewTran viewTran;
    double gridSize = 10.0;
    VWindowPlacement placement;
};
