// The bundled scenes of the installation tree: the demo workspace and the material previews.
#pragma once

class VAppDirectory;

/// Writes WORKSPCE/DEMO.WSP with its forms (FORM/DEMO*.FRM), materials (MATERIAL/DEMO*.MAT),
/// render settings (RENDER/DEMO.RDR) and environment (ENVIRONM/DEMO.ENV): primitives on a
/// checkerboard floor, a wood and a marble object, a mirror and a glass sphere, two lights
/// with shadows under a pole-gradient sky; and WORKSPCE/NIGHT.WSP, the same scene under the
/// starry sky of ENVIRONM/NIGHT.ENV. Throws VFileError when a file cannot be written.
void WriteDemoWorkspace(const VAppDirectory& app);

/// Writes the material editor's preview scenes: WORKSPCE/PREVSPH.WSP, PREVBOX.WSP and
/// PREVCPX.WSP (a Camera view first, every layer linked to PREVIEW.MAT, the environment to
/// PREV.ENV, render settings PREVIEW.RDR), the three backgrounds ENVIRONM/PREVBLK.ENV,
/// PREVWHT.ENV and PREVCLR.ENV, and MATERIAL/PREVIEW.MAT.
void WritePreviewScenes(const VAppDirectory& app);
