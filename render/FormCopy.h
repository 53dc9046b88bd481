// One form's share of the tracer's arrays: what it holds, writing it, and freeing its mesh.
#pragma once

#include "render/PreparedScene.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class VObject;

/// Where one form's data goes in the tracer's arrays, and how much of it there is.
struct VFormSlice {
    VObject* form = nullptr;
    uint32_t firstLayer = 0;
    size_t firstVertex = 0, firstPolygon = 0, firstCorner = 0;
    size_t vertices = 0, polygons = 0, corners = 0;
};

/// Counts what a prepared form puts into the scene: vertices (its own points, then any
/// other point a polygon uses), polygons of three points or more and their corners. A
/// form whose box is stale computes it now.
void CountFormSlice(VFormSlice& slice);
/// True when the counted form's polygons use only the form's own points, so that its
/// mesh can go without touching another form.
bool UsesOwnPointsOnly(const VFormSlice& slice);
/// Writes a counted form into its slice of an allocated scene: vertex positions and
/// normals (PrepareForRender's sums), the polygons' planes and their corners.
void WriteFormSlice(const VFormSlice& slice, VPreparedScene& geometry);
/// Writes a form copied on its own (vertices, polygons and corners from 0, layers from 0)
/// into its slice of the whole scene.
void WriteCopiedForm(const VFormSlice& slice, const VPreparedScene& copy, VPreparedScene& geometry);
/// The points the scene box must hold for a form: its box's eight corners in the world,
/// so that a rotated form lies inside it too; none for an empty box.
void AddFormBoxPoints(VObject& form, std::vector<VVec3>& points);
/// Frees a form's polygons and points without handing them to the undo history; its
/// layers stay (textures read their frames).
void ReleaseFormMesh(VObject& form);
