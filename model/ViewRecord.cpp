// VViewRecord: the stream record of one view of a workspace.
#include "model/ViewRecord.h"

#include "model/ArchiveStream.h"

// Saves and restores one view's record through an archive stream, with storing and loading taking
// the fields in the same order, and gives a new view its starting widths and grid.
void VWindowPlacement::Serialize(VArchiveStream& ar) {
    int16_t* fields[] = {&length, &flags,      &showCommand, &minX,        &minY,        &maxX,
                         &maxY,   &normalLeft, &normalTop,   &normalRight, &normalBottom};
    for (int16_t* field : fields) {
        if (ar.IsStoring())
            ar.WriteShort(*field);
        else
            *field = ar.ReadShort();
    }
}

// Kind, camera, centre and placement stay as they are, so a caller may set the kind first.
void VViewRecord::Reset() {
    viewTran.SetViewWidth(200);
    viewTran.SetWorldWidth(1000);
    gridSize = 10.0;
}

void VViewRecord::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        viewTran.Serialize(ar);
        ar.WriteDouble(gridSize);
        placement.Serialize(ar);
        return;
    }
    if (ar.ReadWord() != 1) return;
    viewTran.Serialize(ar);
    gridSize = ar.ReadDouble();
    placement.Serialize(ar);
}
