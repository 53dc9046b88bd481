// veltrax-render --import-obj and --export-obj: model exchange with other programs.
#pragma once

struct VRenderOptions;

/// Builds a new workspace (options.out, in an installation's WORKSPCE directory) from
/// the OBJ model options.importObj, with a camera and a light that see all of it.
int RunImportObj(const VRenderOptions& options);
/// Writes the workspace options.exportObj as the OBJ model options.out (and its MTL file).
int RunExportObj(const VRenderOptions& options);
