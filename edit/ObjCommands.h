// The workspace window's File menu commands Import OBJ and Export OBJ.
#pragma once

class CVeltraxDoc;
class VShell;

/// "Import OBJ...": asks for a model, adds its forms to the workspace (one undoable step),
/// marks the workspace modified and tells what was made in the status bar. A damaged model
/// is refused with a message naming its line, and nothing is added.
void RunImportObjCommand(CVeltraxDoc& workspace, VShell& shell);
/// "Export OBJ...": asks for a file name and writes the workspace as an OBJ model with an
/// MTL file beside it.
void RunExportObjCommand(CVeltraxDoc& workspace, VShell& shell);
