// Export of a workspace view as a placeable Windows metafile: "view.npm" and its header
// "view.hed", and the two joined as "view.wmf".
#pragma once

#include <string>

class CVeltraxView;
class VShell;

/// Paints the view into a metafile with the logical window (0, 0) to 1024 x 768
/// and writes it as "view.npm" in the directory, then the 22-byte placeable
/// header (bounding box 0, 0, 5100, 3840 at 1000 units per inch) as
/// "view.hed"; the header followed by the metafile, the placeable metafile
/// other programs open, as "view.wmf".
/// The markers of the paint go to the view's window, not into the file.
/// A file that cannot be written is reported with the framework's message; false then.
bool ExportViewMetafile(CVeltraxView& view, const std::string& directory, VShell& shell);
