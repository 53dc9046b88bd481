// A document's content taken apart in small steps, for autosave, and put back for recovery.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// One named piece of a snapshot: "document" is the document's own file; a workspace
/// adds the body of each form file under the form file's name.
struct VSnapshotPart {
    std::string name;
    std::vector<uint8_t> bytes;
};

/// A snapshot in progress. Each Step does a bounded piece of work on the interface thread
/// (a form file body at most), so that a large document never holds the interface long.
/// The document must not change between steps: whoever steps the job checks the
/// document's change count first and drops the job when it moved.
class VSnapshotJob {
public:
    virtual ~VSnapshotJob() = default;
    /// Does the next piece; true when the snapshot is complete.
    virtual bool Step() = 0;
    /// The parts taken so far (all of them once Step returned true).
    std::vector<VSnapshotPart> parts;
};

/// The part named `name`, or null.
const VSnapshotPart* FindSnapshotPart(const std::vector<VSnapshotPart>& parts,
                                      const std::string& name);
