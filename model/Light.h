// VLight: a coloured point light, placed through a point of its own.
#pragma once

#include "model/Axis.h"
#include "model/Drawable.h"
#include "model/ObList.h"
#include "model/Point.h"

#include <array>
#include <string>

/// A light root. Its position point is a member; its point list (fixed order)
/// refers to it and is the list of every editing level.
class VLight : public VRoot {
    VELTRAX_DECLARE_CLASS(VLight)
public:
    /// One line of the light symbol, in the symbol's own frame.
    struct Segment {
        CVector from, to;
    };
    /// The six segments of the symbol: 8 to 3 units along each axis, both ways.
    static const std::array<Segment, 6> kGlyph;

    VLight();
    VLight(const VLight& other);
    VLight& operator=(const VLight&) = delete;

    std::string GetName() const override { return name; }
    void SetName(const std::string& newName) override { name = newName; }
    CVector GetPosition() const override { return position.worldPosition; }
    void SetPosition(const CVector& p) override { position.worldPosition = p; }
    int SetSelected(bool flag) override;
    bool IsSelected() const override { return position.IsSelected(); }
    bool CanMove() const override { return true; }
    bool HasProperties() const override { return true; }

    int GetLevelCount() const override { return 1; }
    VObList* GetLevelList(int) override { return &points; }
    std::string GetLevelName(int) const override { return "Light"; }
    bool HasSelectionAt(int level) const override { return level == 0 && IsSelected(); }
    bool AcceptsClipKind(int level, int) const override { return level == 0; }
    /// The whole light record, clipboard kind 1.
    bool SerializeClip(int level, VArchiveStream& ar, int& kind) override;
    /// Moves the position point.
    void MoveAt(int level, VDrawable* element, const CVector& p) override;

    /// Name, colour and position.
    void SaveValues(VValueWriter& out) const override;
    void RestoreValues(VValueReader& in) override;
    void AttachJournal(VChangeJournal* journal) override { points.SetJournal(journal); }
    void ForgetDrawModes() override {
        VRoot::ForgetDrawModes();
        for (VDrawable* point : points)
            point->ForgetDrawModes();
    }
    size_t HeldBytes() const override {
        return sizeof(VLight) + name.capacity() + points.HeldBytes(false);
    }

    /// Red, green and blue, each 0 to 255.
    const CVector& GetColor() const { return color; }
    void SetColor(const CVector& c) { color = c; }
    VPoint& Position() { return position; }
    /// The frame that places the symbol at the light.
    VAxis& GlyphAxis() { return glyphAxis; }

    /// WORD 1, name, colour, the root part, then the position's world position.
    void Serialize(VArchiveStream& ar) override;

private:
    CVector color{255, 255, 255};
    VPoint position;
    VObList points{true};
    VAxis glyphAxis;
    std::string name;
};
