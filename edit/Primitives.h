// The mesh builders of the Add Primitive command: sphere, cylinder, cone, disk and plane.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class VLayer;
class VObject;

/// "Sphere Definition": radius 0.1..30000, divisions 3..30000.
struct VSphereDefinition {
    double radius = 50.0;
    int horizontalDivisions = 12;
    int verticalDivisions = 12;
    bool IsValid() const;
};

/// "Cylinder Definition": radii and height 0.1..30000, divisions 3..30000.
struct VCylinderDefinition {
    double topRadius = 50.0;
    double bottomRadius = 50.0;
    double height = 100.0;
    int divisions = 12;
    bool closeTop = true;
    bool closeBottom = true;
    bool IsValid() const;
};

/// "Cone Definition": radius and height 0.1..30000, divisions 3..30000.
struct VConeDefinition {
    double radius = 50.0;
    double height = 100.0;
    int divisions = 12;
    bool closeBottom = true;
    bool IsValid() const;
};

/// "Disk Definition": radius 0.1..30000, divisions 3..30000.
struct VDiskDefinition {
    double radius = 50.0;
    int divisions = 12;
    bool makeCenterPoint = false;
    bool IsValid() const;
};

/// "Plane Definition": width and height 0.001..30000, divisions 1..1000.
struct VPlaneDefinition {
    double width = 50.0;
    double height = 50.0;
    int horizontalDivisions = 10;
    int verticalDivisions = 10;
    bool IsValid() const;
};

/// "Box Definition": width (x), depth (y) and height (z) 0.001..30000, divisions 1..1000
/// along every edge.
struct VBoxDefinition {
    double width = 50.0;
    double depth = 50.0;
    double height = 50.0;
    int divisions = 1;
    bool IsValid() const;
};

/// The points, polygons and layers a definition builds, counted without building it.
struct VMeshSize {
    uint64_t points = 0;
    uint64_t polygons = 0;
    uint64_t layers = 1;
    uint64_t Total() const { return points + polygons + layers; }
};
VMeshSize EstimateSize(const VSphereDefinition& d);
VMeshSize EstimateSize(const VCylinderDefinition& d);
VMeshSize EstimateSize(const VConeDefinition& d);
VMeshSize EstimateSize(const VDiskDefinition& d);
VMeshSize EstimateSize(const VPlaneDefinition& d);
VMeshSize EstimateSize(const VBoxDefinition& d);

/// The message for a mesh that would make a form holding `formEntries` points, polygons
/// and layers hold more than its form file can (kFormEntryLimit), or nothing when it fits.
std::optional<std::string> TooLargeMessage(const VMeshSize& size, uint64_t formEntries = 0);

// Each builder appends a new layer (named "Sphere Group", "Cylinder Group", ...) to the
// form, composed with the form's frame, and new points in the form's own space around
// its origin; every polygon lists its vertices clockwise as seen from outside (the flat
// disk and plane: from +z). They return the new layer, or null (nothing added) when the
// definition lies outside its dialog's ranges or is too large (TooLargeMessage).

/// 2 + H (V - 1) points and H V polygons: triangles at the poles, quadrilaterals between.
VLayer* AddSphere(VObject& form, const VSphereDefinition& definition);
/// Side quadrilaterals, and a bottom and a top polygon over points of their own.
VLayer* AddCylinder(VObject& form, const VCylinderDefinition& definition);
/// Side triangles around the apex, and a bottom polygon over points of its own.
VLayer* AddCone(VObject& form, const VConeDefinition& definition);
/// One polygon, or with a centre point a fan of triangles (built as a flat cone).
VLayer* AddDisk(VObject& form, const VDiskDefinition& definition);
/// (nx + 1) (ny + 1) points and nx ny quadrilaterals.
VLayer* AddPlane(VObject& form, const VPlaneDefinition& definition);

/// A closed box centred on the form's origin: every face a grid of divisions x
/// divisions planar quadrilaterals, neighbouring faces sharing their edge points.
VLayer* AddBox(VObject& form, const VBoxDefinition& definition);

/// The status text after a builder: "Added Layer " and the layer's name.
std::string AddedLayerStatus(const VLayer& layer);
