// Writes the default settings files of the installation tree from the documents' defaults.
#pragma once

class VAppDirectory;

/// Writes RENDER/RENDER.RDR, ENVIRONM/ENVIRONM.ENV and MATERIAL/MATERIAL.MAT below the
/// application directory, each the record of a new document of its kind. The kind
/// directories must exist. Throws VFileError when a file cannot be written.
void WriteDefaultSettingsFiles(const VAppDirectory& app);
