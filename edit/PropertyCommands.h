// "Properties": the dialogs of forms, cameras, lights, layers and the workspace.
#pragma once

#include <string>

class CVeltraxDoc;
class VObject;
struct VEditContext;
struct VFormPropertiesData;

/// Whether Properties is enabled: some selected element at the level has properties, or
/// nothing is selected at the root level.
bool CanEditProperties(CVeltraxDoc& doc);

/// Runs the dialog of every selected element at the level (the workspace's when nothing
/// is selected at the root level); marks the workspace modified; redraws every view when
/// a dialog reported a change. Returns whether one did.
bool PropertiesCommand(VEditContext& ctx);

/// "Browse..." of the form dialog: a form file chosen and read into a scratch form; only
/// when it reads completely does the form take it (a damaged file is refused with its
/// error message and the form stays as it was). Returns whether a form was loaded.
bool BrowseFormFile(VEditContext& ctx, VObject& form, VFormPropertiesData& data);
