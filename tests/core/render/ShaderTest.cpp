// Shading: lights, specular, facing, reflection, refraction, fog, sky and stars.
#include "render/Shader.h"
#include "material/Random.h"
#include "tests/core/render/SceneBuilders.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using testscene::AddPolygon;

/// A scene, its octree and shading values kept together for a test.
struct Rig {
    VPreparedScene scene;
    VShadingScene shading;
    VOctree octree;
    void Build() {
        scene.AddBoxPoint({-20, -20, -20});
        scene.AddBoxPoint({20, 20, 20});
        octree = VOctree::Build(scene, {});
    }
    VVec3 Shade(VRay ray, VShadeContext& context, int generation = 1) {
        VShader shader(scene, octree, shading);
        return shader.Shade(ray, generation, context);
    }
};

/// A horizontal square at height z, 20 wide, wound so that its normal points down.
void Floor(Rig& rig, double z, uint32_t layer = 0) {
    AddPolygon(rig.scene, {{-10, -10, z}, {10, -10, z}, {10, 10, z}, {-10, 10, z}}, layer);
}

VShadingMaterial Matte(double grey) {
    VShadingMaterial m;
    m.color = {grey, grey, grey};
    m.phong = false;
    return m;
}

TEST(Shader, WhiteLightAboveWhiteMatteSurfaceIsWhite) {
    Rig rig;
    Floor(rig, 0);
    rig.shading.materials = {Matte(255)};
    rig.shading.lights = {{{0, 0, 10}, {255, 255, 255}}};
    rig.Build();
    VShadeContext c;
    // Straight down onto the floor: the polygon faces down, so the opaque surface's
    // normal is turned towards the viewer and cos_d = 1.
    EXPECT_EQ(rig.Shade({{0, 0, 5}, {0, 0, -1}}, c), VVec3(255, 255, 255));
    EXPECT_EQ(c.counters.shadowRays, 0u);
}

TEST(Shader, SpecularIsFullWithViewerAndLightAlongTheNormal) {
    Rig rig;
    Floor(rig, 0);
    VShadingMaterial m = Matte(0);
    m.specular = {40, 80, 120};
    m.hardness = 10;
    rig.shading.materials = {m};
    rig.shading.lights = {{{0, 0, 10}, {255, 255, 255}}};
    rig.Build();
    VShadeContext c;
    EXPECT_EQ(rig.Shade({{0, 0, 5}, {0, 0, -1}}, c), VVec3(40, 80, 120));
}

TEST(Shader, AmbientOnlyWithoutLightsAndShadowsCostARayPerLight) {
    Rig rig;
    Floor(rig, 0);
    Floor(rig, 2); // blocks the light above
    rig.shading.materials = {Matte(200)};
    rig.shading.settings.ambientLight = {51, 102, 255};
    rig.Build();
    VShadeContext c;
    VVec3 ambientOnly(200 * (51 / 255.0), 200 * (102 / 255.0), 200.0);
    EXPECT_EQ(rig.Shade({{0, 0, 1}, {0, 0, -1}}, c), ambientOnly);

    rig.shading.lights = {{{0, 0, 10}, {255, 255, 255}}, {{0, 0, -10}, {255, 255, 255}}};
    rig.shading.settings.shadows = true;
    c = {};
    // One light is blocked, the other lies behind the surface: both cost a shadow ray.
    EXPECT_EQ(rig.Shade({{0, 0, 1}, {0, 0, -1}}, c), ambientOnly);
    EXPECT_EQ(c.counters.shadowRays, 2u);
}

TEST(Shader, LightExactlyAtTheHitPointIsSkipped) {
    Rig rig;
    Floor(rig, 0);
    rig.shading.materials = {Matte(255)};
    rig.shading.lights = {{{0, 0, 0}, {255, 255, 255}}};
    rig.shading.settings.shadows = true;
    rig.Build();
    VShadeContext c;
    EXPECT_EQ(rig.Shade({{0, 0, 5}, {0, 0, -1}}, c), VVec3(0, 0, 0));
    EXPECT_EQ(c.counters.shadowRays, 0u);
}

TEST(Shader, OpaqueBackFacesAreFlippedTransparentOnesAreNot) {
    // Light below the floor; the viewer above. The polygon normal points down (towards the
    // light). Opaque: the normal is flipped up towards the viewer, so the light lies behind
    // it and adds nothing. Transparent: the normal stays down and the light counts.
    for (bool transparent : {false, true}) {
        Rig rig;
        Floor(rig, 0);
        VShadingMaterial m = Matte(255);
        m.canTransmit = transparent;
        rig.shading.materials = {m};
        rig.shading.lights = {{{0, 0, -10}, {255, 255, 255}}};
        rig.Build();
        VShadeContext c;
        VVec3 colour = rig.Shade({{0, 0, 5}, {0, 0, -1}}, c);
        EXPECT_EQ(colour.x, transparent ? 255.0 : 0.0) << transparent;
    }
}

TEST(Shader, DepthLimitOneSpawnsNoSecondaryRays) {
    Rig rig;
    Floor(rig, 0);
    VShadingMaterial m = Matte(0);
    m.reflect = {255, 255, 255};
    m.filter = {255, 255, 255};
    m.canTransmit = true;
    rig.shading.materials = {m};
    rig.shading.settings.depthLimit = 1;
    rig.Build();
    VShadeContext c;
    rig.Shade({{0, 0, 5}, Normalized(VVec3(0.1, 0, -1))}, c);
    EXPECT_EQ(c.counters.reflectedRays, 0u);
    EXPECT_EQ(c.counters.transmittedRays, 0u);
    rig.shading.settings.depthLimit = 2;
    rig.Shade({{0, 0, 5}, Normalized(VVec3(0.1, 0, -1))}, c);
    EXPECT_EQ(c.counters.reflectedRays, 1u);
    EXPECT_EQ(c.counters.transmittedRays, 1u);
}

TEST(Shader, MirrorShowsTheSkyAddedToItsOwnColour) {
    Rig rig;
    Floor(rig, 0);
    VShadingMaterial m = Matte(10);
    m.reflect = {255, 0, 255};
    rig.shading.materials = {m};
    rig.shading.settings.sky.horizon = {100, 150, 200};
    rig.shading.settings.ambientLight = {255, 255, 255};
    rig.Build();
    VShadeContext c;
    // Reflected upwards, the ray escapes: the mirror adds the horizon, filtered by R/255.
    EXPECT_EQ(rig.Shade({{0, 0, 5}, {0, 0, -1}}, c), VVec3(110, 10, 210));
    EXPECT_EQ(c.counters.reflectedRays, 1u);
}

TEST(Shader, GlassBendsRaysAndReflectsTotallyAtGrazingExits) {
    Rig rig;
    Floor(rig, 0);
    VShadingMaterial glass = Matte(0);
    glass.filter = {255, 255, 255};
    glass.canTransmit = true;
    glass.indexOfRefraction = 1.5;
    rig.shading.materials = {glass};
    rig.shading.settings.sky.horizon = {0, 0, 255};
    rig.Build();
    // The floor's true normal points down. A ray from below travels against it:
    // entering, eta = 1 / 1.5, and it passes into the sky.
    VShadeContext c;
    EXPECT_EQ(rig.Shade({{0, 0, -5}, Normalized(VVec3(1, 0, 1))}, c), VVec3(0, 0, 255));
    EXPECT_EQ(c.counters.transmittedRays, 1u);
    // From above at a grazing angle the ray runs with the normal: leaving, eta = 1.5,
    // k = 1 - 2.25 (1 - c1^2) < 0: total internal reflection, nothing added or counted.
    c = {};
    EXPECT_EQ(rig.Shade({{0, 0, 1}, Normalized(VVec3(5, 0, -1))}, c), VVec3(0, 0, 0));
    EXPECT_EQ(c.counters.transmittedRays, 0u);
}

TEST(Shader, FogAddsWithDistanceAndReplacesTheSky) {
    Rig rig;
    Floor(rig, 0);
    rig.shading.materials = {Matte(0)};
    rig.shading.settings.fog = 1.0;
    rig.shading.settings.fogColor = {200, 100, 128};
    rig.shading.settings.sky.stars = 100;
    rig.shading.settings.sky.horizon = {1, 2, 3};
    rig.Build();
    VRandom random;
    VShadeContext c;
    c.stars = VStarSource::Shared(random, 100);
    // A hit at distance 50 adds half of the fog colour.
    VRay down{{0, 0, 50}, {0, 0, -1}};
    rig.scene.AddBoxPoint({0, 0, 60});
    rig.octree = VOctree::Build(rig.scene, {});
    EXPECT_EQ(rig.Shade(down, c), VVec3(100, 50, 64));
    // An escaping ray shows exactly the fog colour: no stars drawn, no sky.
    EXPECT_EQ(rig.Shade({{0, 0, 5}, {0, 0, 1}}, c), VVec3(200, 100, 128));
    EXPECT_EQ(random.GetDrawCount(), 0u);
}

TEST(Shader, FogSaturatesAtTwoHundredUnits) {
    Rig rig;
    Floor(rig, 0);
    rig.shading.materials = {Matte(0)};
    rig.shading.settings.fog = 1.0;
    rig.shading.settings.fogColor = {128, 127, 0};
    rig.scene.AddBoxPoint({0, 0, 210});
    rig.Build();
    VShadeContext c;
    VVec3 colour = rig.Shade({{0, 0, 200}, {0, 0, -1}}, c);
    EXPECT_EQ(colour.x, 255.0);
    EXPECT_EQ(colour.y, 254.0);
}

TEST(Sky, PolesBlendByElevation) {
    VSkyParameters sky;
    sky.enablePoles = true;
    sky.horizon = {0, 0, 0};
    sky.positivePole = {200, 100, 0};
    sky.negativePole = {0, 0, 250};
    // 45 degrees up: the mean of pole and horizon (w = 0.5).
    VVec3 c = SkyColor(sky, {0, 0, 0}, Normalized(VVec3(1, 0, 1)));
    EXPECT_NEAR(c.x, 100, 1e-9);
    EXPECT_NEAR(c.y, 50, 1e-9);
    // Straight up: the sphere point is on the z axis, cosine taken as 0, the full pole
    // (w = pi/2 x 0.6366197723675394, one part in 1e13 short of 1).
    c = SkyColor(sky, {0, 0, 0}, {0, 0, 1});
    EXPECT_NEAR(c.x, 200, 1e-10);
    EXPECT_NEAR(c.y, 100, 1e-10);
    EXPECT_NEAR(SkyColor(sky, {0, 0, 0}, {0, 0, -1}).z, 250, 1e-10);
    // Exactly horizontal: S.z = 0 takes the negative branch with w = 0, the horizon.
    sky.horizon = {7, 8, 9};
    EXPECT_EQ(SkyColor(sky, {0, 0, 0}, {1, 0, 0}), sky.horizon);
    // A ray from outside the shell that misses it gets the horizon.
    EXPECT_EQ(SkyColor(sky, {0, 0, 40000}, {1, 0, 0}), sky.horizon);
    // Poles off: the horizon everywhere.
    sky.enablePoles = false;
    EXPECT_EQ(SkyColor(sky, {0, 0, 0}, {0, 0, 1}), sky.horizon);
}

TEST(Sky, StarsDrawOneValuePerEscapeAndOneMorePerStar) {
    VRandom random;
    double b = 0;
    EXPECT_FALSE(DrawStar(random, 0.0, b));
    EXPECT_EQ(random.GetDrawCount(), 0u);
    // 100 %: every escaping ray is a star (two draws each).
    EXPECT_TRUE(DrawStar(random, 100.0, b));
    EXPECT_EQ(random.GetDrawCount(), 2u);
    EXPECT_GE(b, 0.25);
    EXPECT_LE(b, 1.0);
    // The first values of the sequence from state 1 are 41 and 18467: with 1 % the
    // first ray (r = 41 / 32767 = 0.00125) is a star, the second (0.56) is not.
    VRandom fresh;
    EXPECT_TRUE(DrawStar(fresh, 1.0, b));
    EXPECT_DOUBLE_EQ(b, 18467 * kRandomScale * 0.75 + 0.25);
    EXPECT_FALSE(DrawStar(fresh, 1.0, b));
    EXPECT_EQ(fresh.GetDrawCount(), 3u);
}

} // namespace
