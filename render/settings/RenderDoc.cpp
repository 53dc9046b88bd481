// The render-settings document: defaults, accepted ranges and the .rdr record.
#include "render/settings/RenderDoc.h"

#include "model/ArchiveStream.h"
#include "model/Link.h"
#include "model/StreamError.h"

#include <array>
#include <cmath>

// Keeps the parameters of one render and checks loaded ones in two stages. Serialize takes the
// numbers as the record holds them and rejects only a pixel ratio that is not finite and positive;
// IsWithinRanges then tells a caller whether the numbers also meet the limits of the field table.
// The form view gets the same table through Fields, so typed and loaded values share their bounds.
VELTRAX_IMPLEMENT_SERIAL(CRenderDoc, VSettingsDocument::classInfo, 0);

namespace {
using R = CRenderDoc;
using namespace renderfield;
// IsWithinRanges picks the first six rows by index, so moving or inserting a row here means
// changing the indices there as well.
constexpr std::array<VSettingsField, 8> kFields{{
    {"Width", kWidth, VExchangeKind::Integer, kMinRenderSide, kMaxRenderSide, "width",
     GetNumber<R, &R::width>, SetNumber<R, &R::width>},
    {"Height", kHeight, VExchangeKind::Integer, kMinRenderSide, kMaxRenderSide, "height",
     GetNumber<R, &R::height>, SetNumber<R, &R::height>},
    {"Depth Limit", kDepthLimit, VExchangeKind::Integer, 1, 20, "depth_limit",
     GetNumber<R, &R::depthLimit>, SetNumber<R, &R::depthLimit>},
    {"Pixel Ratio", kPixelRatio, VExchangeKind::Number, 0.1, 10.0, "pixel_ratio",
     GetNumber<R, &R::pixelRatio>, SetNumber<R, &R::pixelRatio>},
    {"Octree Limit", kOctreeLimit, VExchangeKind::Integer, 1, 20, "octree_limit",
     GetNumber<R, &R::octreeLimit>, SetNumber<R, &R::octreeLimit>},
    {"JPeg Quality", kJpegQuality, VExchangeKind::Unsigned, 25, 100, "jpeg_quality",
     GetNumber<R, &R::jpegQuality>, SetNumber<R, &R::jpegQuality>},
    {"Auto Display Render", kAutoDisplayRender, VExchangeKind::Check, 0, 1, "auto_display_render",
     GetNumber<R, &R::autoDisplayRender>, SetNumber<R, &R::autoDisplayRender>},
    {"Name", kName, VExchangeKind::Text, 0, 0, "name", GetText<R, &R::name>, SetText<R, &R::name>},
}};

// Both ends are accepted: a width of 30000 passes and 30001 fails. The 16-bit members convert to
// double exactly, so the comparison loses nothing.
bool Within(double value, const VSettingsField& field) {
    return value >= field.minimum && value <= field.maximum;
}
} // namespace

std::span<const VSettingsField> CRenderDoc::Fields() {
    return kFields;
}

// A pixel ratio of 20 loads without an exception but fails here, because its row ends at 10. The
// display flag is unsigned and needs only the upper test; the name has no range.
bool CRenderDoc::IsWithinRanges() const {
    // NaN fails every comparison, so a stored NaN ratio is out of range too.
    return Within(width, kFields[0]) && Within(height, kFields[1]) &&
           Within(depthLimit, kFields[2]) && Within(pixelRatio, kFields[3]) &&
           Within(octreeLimit, kFields[4]) && Within(jpegQuality, kFields[5]) &&
           autoDisplayRender <= 1;
}

void CRenderDoc::DeleteContents() {
    width = kDefaultWidth;
    height = kDefaultHeight;
    depthLimit = kDefaultDepthLimit;
    pixelRatio = kDefaultPixelRatio;
    octreeLimit = kDefaultOctreeLimit;
    jpegQuality = kDefaultJpegQuality;
    autoDisplayRender = kDefaultAutoDisplayRender;
    name.clear();
}

void CRenderDoc::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        TransferFromView();
        ar.WriteWord(1);
        // Types and order must match the reading branch exactly: the record has no field tags, so
        // a short read as a double would shift everything after it.
        ar.WriteShort(width);
        ar.WriteShort(height);
        ar.WriteShort(depthLimit);
        ar.WriteDouble(pixelRatio);
        ar.WriteShort(octreeLimit);
        ar.WriteWord(jpegQuality);
        ar.WriteByte(autoDisplayRender);
        ar.WriteString(name);
        return;
    }
    if (ar.ReadWord() != 1) return;
    width = ar.ReadShort();
    height = ar.ReadShort();
    depthLimit = ar.ReadShort();
    // Stored before it is tested, so when the exception is thrown the sizes, the depth limit and
    // this ratio have already been replaced, while the later members keep their old values.
    pixelRatio = ar.ReadDouble();
    // No form view can store such a ratio: the file is damaged.
    if (!std::isfinite(pixelRatio) || pixelRatio <= 0.0) throw VStreamError(VStreamCause::Generic);
    octreeLimit = ar.ReadShort();
    jpegQuality = ar.ReadWord();
    autoDisplayRender = ar.ReadByte();
    name = ar.ReadString();
}

CRenderDoc* GetRenderDoc(const VRenderLink& link) {
    return dynamic_cast<CRenderDoc*>(link.GetDocument());
}
