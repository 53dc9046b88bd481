// VLayer: a named group of polygons of a form, with its material and its own placement frame.
#pragma once

#include "model/Axis.h"
#include "model/Link.h"
#include "model/ObList.h"

#include <string>

class VPolygon;

/// A layer. Its frame is composed with its form's frame; it owns its polygons.
class VLayer : public VAxis {
    VELTRAX_DECLARE_CLASS(VLayer)
public:
    /// Named "Layer", linked to "MATERIAL.MAT", local scale (50, 50, 50).
    VLayer();
    ~VLayer() override;
    VLayer(const VLayer&) = delete;
    VLayer& operator=(const VLayer&) = delete;

    std::string GetName() const override { return name; }
    void SetName(const std::string& newName) { name = newName; }
    bool CanRotate() const override { return true; }
    bool CanScale() const override { return true; }
    bool CanMove() const override { return true; }
    bool HasContents() const override { return true; }
    bool HasProperties() const override { return true; }
    /// "Layer Contents": the number of polygons.
    void ShowContents(VShell& shell) override;

    /// Prepares every polygon for rendering.
    void PrepareForRender() override;
    /// Loads the material (a file that cannot be read leaves the defaults, with a message).
    void LoadRenderResources(const VTextureContext& context) override;
    /// Frees the material.
    void ReleaseRenderResources() override;

    /// Appends a polygon, which the layer then owns.
    void AddPolygon(VPolygon* polygon);
    VObList& Polygons() { return polygons; }
    const VObList& Polygons() const { return polygons; }
    VMaterialLink& Material() { return material; }
    const VMaterialLink& Material() const { return material; }

    /// The frame, the name and the material's file name.
    void SaveValues(VValueWriter& out) const override;
    void RestoreValues(VValueReader& in) override;
    void AttachJournal(VChangeJournal* journal) override;
    void ForgetDrawModes() override;
    /// The layer with its polygons.
    size_t HeldBytes() const override;

    /// WORD 1, name, the frame's record, the drawable part once more, the
    /// polygons (owned) and the material link's file name.
    void Serialize(VArchiveStream& ar) override;

private:
    VObList polygons{VObList::Owning{}};
    VMaterialLink material;
    std::string name = "Layer";
};
