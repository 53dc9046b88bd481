// The application's pictures, drawn in code: toolbar icons, chooser buttons and the logo.
#pragma once

#include "framework/CommandId.h"

#include <QIcon>
#include <QPixmap>

/// The icon of a toolbar command (an empty icon for commands without one).
QIcon ToolbarIcon(VCommandId id);

/// The document kinds of the New/Open chooser's picture buttons.
enum class VKindPicture { Workspace, Render, Environment, Material, Image };
/// The picture of a chooser button, size x size pixels, greyed when disabled.
QPixmap KindPicture(VKindPicture kind, int size, bool disabled);

/// The product logo of the About box and the splash window.
QPixmap LogoPicture(int width, int height);

/// The application's window icon.
QIcon ApplicationIcon();
