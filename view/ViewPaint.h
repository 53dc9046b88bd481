// The paint of a workspace view: grid, axis indicator, labels, every root and the markers.
#pragma once

#include <functional>
#include <memory>

class VElementPainter;
class VObList;
class VSurface;
class VViewTran;

/// Makes a fresh drawing surface over the view's client area.
using VSurfaceFactory = std::function<std::unique_ptr<VSurface>()>;

/// What a paint needs to know of the view and its workspace.
struct VPaintRequest {
    const VViewTran& view;
    double gridSize = 0.0;
    VObList& roots;
    /// The workspace's editing level (0 roots, 1 points, 2 layers, 3 polygons).
    int level = 0;
    /// Set while the user drags a scroll box: everything is drawn plainly and no markers.
    bool thumbTracking = false;
};

/// Prepares a surface for drawing the way every paint and update does:
/// transparent background (pixels between dots and glyphs stay as they are).
void PrepareSurface(VSurface& surface);

/// Draws the axis indicator at the bottom-left corner of a parallel view: two
/// black lines, 2 pixels wide and 30 long, along the window's x and up its y.
void DrawAxisIndicator(const VViewTran& view, VSurface& surface);

/// Writes the labels of the bottom-left corner: the names of the two axes the
/// window shows, or the current camera's name in Camera views.
void DrawViewLabels(const VViewTran& view, VSurface& surface);

/// Paints the view on a prepared surface: the grid, the indicator and labels,
/// then every root in root-list order (plainly while thumb-tracking, otherwise
/// in the mode each one remembers). Unless thumb-tracking, the markers of the
/// selected roots (of every root at the Root level) follow on a second, fresh
/// surface. A Camera view without a camera of the workspace stops after its label.
/// The painter draws the roots and markers (by default the views' element painter).
void PaintView(const VPaintRequest& request, VSurface& surface,
               const VSurfaceFactory& freshSurface);
void PaintView(const VPaintRequest& request, VSurface& surface, const VSurfaceFactory& freshSurface,
               const VElementPainter& painter);
