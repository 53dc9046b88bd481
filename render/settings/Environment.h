// CEnvironment: the environment document (.env): sky, stars, fog, ambient light, shadows.
#pragma once

#include "model/Vector.h"
#include "render/Sky.h"
#include "render/settings/SettingsDocument.h"
#include "render/settings/SettingsField.h"

#include <cstdint>
#include <span>
#include <string>

class VEnvironmentLink;

/// The control ids of the environment's fields in its form view (dialog template 122).
namespace environmentfield {
inline constexpr int kName = 147, kHorizon = 176, kEnablePoles = 193, kPoleTension = 191,
                     kPositivePole = 175, kNegativePole = 177, kShellSize = 195, kStars = 189,
                     kFog = 192, kFogColor = 178, kShadows = 140, kAmbientLight = 179;
} // namespace environmentfield

class VRandom;

/// Everything around the scene that is not an object. Colours are on the 0..255 scale.
class CEnvironment : public VSettingsDocument {
    VELTRAX_DECLARE_CLASS(CEnvironment)

    static constexpr double kDefaultPoleTension = 1.0;
    static constexpr double kDefaultShellSize = 30000.0;

    /// Sky colour towards +z.
    CVector positivePole;
    /// Sky colour at the horizon, and the whole sky when the poles are off.
    CVector horizon;
    /// Sky colour towards -z.
    CVector negativePole;
    CVector fogColor;
    CVector ambientLight;
    /// 1: lights are tested for occlusion.
    uint16_t shadows = 0;
    /// 1: the sky blends between horizon and poles.
    uint16_t enablePoles = 0;
    /// Percent of the fog colour added per unit of hit distance; 0 means no fog.
    double fog = 0.0;
    /// Percent of escaping rays that show a star.
    double stars = 0.0;
    /// Exponent of the horizon-to-pole blend.
    double poleTension = kDefaultPoleTension;
    /// Radius of the sky sphere around the world origin.
    double shellSize = kDefaultShellSize;
    std::string name;

    /// Version word 1, Shadows, Fog, Stars, Enable Poles, Pole Tension, Shell Size, Name,
    /// then Positive Pole, Negative Pole, Horizon, Fog Color, Ambient Light. A stored
    /// version other than 1 reads nothing more and keeps the current values.
    void Serialize(VArchiveStream& ar) override;
    /// Puts every member back to its default.
    void DeleteContents() override;

    /// The colour of a ray (origin, direction) that leaves the scene while fog is off:
    /// a star when Stars is set and the shared sequence says so (one draw per call,
    /// a second for a star's brightness), else the horizon or the pole blend.
    CVector BackgroundColor(const CVector& origin, const CVector& direction, VRandom& random) const;
    /// The sky values the renderer's inner loop works with.
    VSkyParameters GetSkyParameters() const;

    /// The form view's fields in data-exchange order, with their accepted ranges.
    static std::span<const VSettingsField> Fields();
};

/// The environment a workspace's link has loaded, or null.
CEnvironment* GetEnvironment(const VEnvironmentLink& link);
