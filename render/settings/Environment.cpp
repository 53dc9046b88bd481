// The environment document: defaults, accepted ranges, the .env record and the sky colour.
#include "render/settings/Environment.h"

#include "render/Vec3Conversion.h"

#include "material/Random.h"
#include "model/ArchiveStream.h"
#include "model/Link.h"

#include <array>

// Holds the environment's values between the form view, the .env record and the renderer. The
// field table gives the form its ranges and member accessors, Serialize moves the same members to
// and from an archive, and BackgroundColor turns them into the colour of a ray. Loading does not
// apply the table's ranges, so a stored number can lie outside what the form accepts.
VELTRAX_IMPLEMENT_SERIAL(CEnvironment, VSettingsDocument::classInfo, 0);

namespace {
// The fields in data-exchange order.
using E = CEnvironment;
using namespace environmentfield;
// This order is not the record's order, which Serialize fixes on its own: moving a row changes the
// order in which the controls are exchanged, but not the file format.
constexpr std::array<VSettingsField, 12> kFields{{
    {"Positive Pole", kPositivePole, VExchangeKind::Colour, 0, 255, "positive_pole",
     GetColour<E, &E::positivePole>, SetColour<E, &E::positivePole>},
    {"Negative Pole", kNegativePole, VExchangeKind::Colour, 0, 255, "negative_pole",
     GetColour<E, &E::negativePole>, SetColour<E, &E::negativePole>},
    {"Horizon", kHorizon, VExchangeKind::Colour, 0, 255, "horizon", GetColour<E, &E::horizon>,
     SetColour<E, &E::horizon>},
    {"Fog Color", kFogColor, VExchangeKind::Colour, 0, 255, "fog_color", GetColour<E, &E::fogColor>,
     SetColour<E, &E::fogColor>},
    {"Ambient Light", kAmbientLight, VExchangeKind::Colour, 0, 255, "ambient_light",
     GetColour<E, &E::ambientLight>, SetColour<E, &E::ambientLight>},
    {"Shadows", kShadows, VExchangeKind::Check, 0, 1, "shadows", GetNumber<E, &E::shadows>,
     SetNumber<E, &E::shadows>},
    {"Fog Occluded/Unit (%)", kFog, VExchangeKind::Number, 0.0, 100.0, "fog_percent_per_unit",
     GetNumber<E, &E::fog>, SetNumber<E, &E::fog>},
    {"Stars (%)", kStars, VExchangeKind::Number, 0.0, 100.0, "stars_percent",
     GetNumber<E, &E::stars>, SetNumber<E, &E::stars>},
    {"Enable Poles", kEnablePoles, VExchangeKind::Check, 0, 1, "enable_poles",
     GetNumber<E, &E::enablePoles>, SetNumber<E, &E::enablePoles>},
    {"Pole Tension", kPoleTension, VExchangeKind::Number, 0.01, 100.0, "pole_tension",
     GetNumber<E, &E::poleTension>, SetNumber<E, &E::poleTension>},
    {"Shell Size", kShellSize, VExchangeKind::Number, 1.0, 30000.0, "shell_size",
     GetNumber<E, &E::shellSize>, SetNumber<E, &E::shellSize>},
    {"Name", kName, VExchangeKind::Text, 0, 0, "name", GetText<E, &E::name>, SetText<E, &E::name>},
}};
} // namespace

std::span<const VSettingsField> CEnvironment::Fields() {
    return kFields;
}

// Repeats the member initialisers of the class, so a changed default or a new member has to be
// entered in both places.
void CEnvironment::DeleteContents() {
    positivePole = horizon = negativePole = fogColor = ambientLight = CVector();
    shadows = 0;
    enablePoles = 0;
    fog = 0.0;
    stars = 0.0;
    poleTension = kDefaultPoleTension;
    shellSize = kDefaultShellSize;
    name.clear();
}

void CEnvironment::Serialize(VArchiveStream& ar) {
    if (ar.IsStoring()) {
        TransferFromView();
        ar.WriteWord(1);
        ar.WriteWord(shadows);
        ar.WriteDouble(fog);
        ar.WriteDouble(stars);
        ar.WriteWord(enablePoles);
        ar.WriteDouble(poleTension);
        ar.WriteDouble(shellSize);
        ar.WriteString(name);
    } else {
        if (ar.ReadWord() != 1) return;
        shadows = ar.ReadWord();
        fog = ar.ReadDouble();
        stars = ar.ReadDouble();
        enablePoles = ar.ReadWord();
        poleTension = ar.ReadDouble();
        shellSize = ar.ReadDouble();
        name = ar.ReadString();
    }
    // The colours stand outside the branch because CVector's Serialize takes the same archive in
    // either direction. The early return on another version skips them too, so old colours are
    // never mixed with newly read numbers.
    positivePole.Serialize(ar);
    negativePole.Serialize(ar);
    horizon.Serialize(ar);
    fogColor.Serialize(ar);
    ambientLight.Serialize(ar);
}

VSkyParameters CEnvironment::GetSkyParameters() const {
    VSkyParameters sky;
    sky.positivePole = ToVec3(positivePole);
    sky.horizon = ToVec3(horizon);
    sky.negativePole = ToVec3(negativePole);
    // Any nonzero word switches the poles on, since a loaded value is not limited to 0 or 1.
    sky.enablePoles = enablePoles != 0;
    sky.stars = stars;
    sky.poleTension = poleTension;
    sky.shellSize = shellSize;
    return sky;
}

CVector CEnvironment::BackgroundColor(const CVector& origin, const CVector& direction,
                                      VRandom& random) const {
    double brightness = 0.0;
    // The star is decided before the sky is computed, so it replaces the sky colour and is not
    // blended with it. The draw advances the caller's random sequence, so the order of calls
    // affects the picture.
    if (DrawStar(random, stars, brightness)) {
        VVec3 star = StarColor(brightness);
        return {star.x, star.y, star.z};
    }
    VVec3 sky = SkyColor(GetSkyParameters(), ToVec3(origin), ToVec3(direction));
    return {sky.x, sky.y, sky.z};
}

// The cast gives null both when the link has no document and when its document is of another
// class, so callers need only one test.
CEnvironment* GetEnvironment(const VEnvironmentLink& link) {
    return dynamic_cast<CEnvironment*>(link.GetDocument());
}
