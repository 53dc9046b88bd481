// Shade: ambient, lights with shadow rays, reflected and transmitted rays, fog and the sky.
#include "render/Shader.h"

#include <cmath>

namespace {
constexpr double kMaxTraceDistance = 1e14;
} // namespace

VVec3 VShader::Background(const VRay& ray, VShadeContext& context) const {
    const VShadingSettings& s = shading.settings;
    if (s.fog != 0.0) return s.fogColor;
    double brightness = 0.0;
    if (context.stars.Next(brightness)) return StarColor(brightness);
    return SkyColor(s.sky, ray.origin, ray.direction);
}

VVec3 VShader::Shade(const VRay& ray, int generation, VShadeContext& context) const {
    if (context.primaryOctree != &octree) {
        context.primaryStart.emplace(octree);
        context.primaryOctree = &octree;
    }
    // Primary rays leave the same point: the leaf holding it is found once.
    const double* leafBox;
    context.primaryStart->Locate(ray.origin, leafBox, true);
    return Shade(ray, generation, context, &*context.primaryStart);
}

VVec3 VShader::Shade(const VRay& ray, int generation, VShadeContext& context,
                     const VLeafCursor* start) const {
    const VShadingSettings& s = shading.settings;
    VHit hit;
    // Left at the leaf of the hit: the shadow, reflected and transmitted rays start there.
    VLeafCursor cursor = start ? *start : VLeafCursor(octree);
    if (!TraceRay(octree, scene, hit, ray, kMaxTraceDistance, context.counters.trace, cursor))
        return Background(ray, context);

    const VPreparedPolygon& polygon = scene.polygons[hit.polygon];
    const VShadingMaterial& m = shading.materials[polygon.layer];
    const VVec3& d = ray.direction;
    const VVec3 v = -d;
    const VVec3& p = hit.point;

    const VVec3 faceNormal = polygon.plane.Normal();
    VVec3 n = Normalized(m.phong ? InterpolateNormal(scene, hit) : faceNormal);
    // Opaque surfaces are lit from the side the ray comes from; transparent ones keep
    // their orientation so that refraction knows whether the ray enters or leaves.
    if (!m.canTransmit && Dot(faceNormal, v) < 0.0) n = -n;

    VVec3 c = m.color, f = m.filter, r = m.reflect, nb = n;
    if (m.textures) m.textures->Apply(p, n, c, f, r, nb);

    VVec3 acc = Mul(c, ambientFactor);

    for (size_t i = 0; i < shading.lights.size(); ++i) {
        VVec3 l = shading.lights[i].position - p;
        double dist = Length(l);
        // A light exactly at the lit point has no direction: it is skipped.
        if (dist == 0.0) continue;
        l = VVec3(l.x / dist, l.y / dist, l.z / dist);
        if (s.shadows) {
            context.counters.shadowRays += 1;
            VHit blocker;
            VLeafCursor shadowCursor(cursor);
            if (TraceRay(octree, scene, blocker, {p, l}, dist, context.counters.trace,
                         shadowCursor))
                continue;
        }
        double cosD = Dot(l, nb);
        if (cosD <= 0.0) continue;
        VVec3 h = (l + v) * 0.5;
        double cosS = Dot(h, nb);
        double spec = cosS > 0.0 ? std::pow(cosS, m.hardness) : 0.0;
        acc += Mul(c * cosD + m.specular * spec, lightFactors[i]);
    }

    if (generation < s.depthLimit) {
        VVec3 reflectFactor = Divide255(r);
        if (!(reflectFactor == VVec3())) {
            context.counters.reflectedRays += 1;
            double cosine = CosAngle(nb, v);
            VVec3 dr = d + nb * (2.0 * cosine);
            acc += Mul(reflectFactor, Shade({p, dr}, generation + 1, context, &cursor));
        }
        VVec3 filterFactor = Divide255(f);
        if (!(filterFactor == VVec3())) {
            double c1 = Dot(nb, v);
            double eta;
            VVec3 nt;
            if (c1 > 0.0) {
                eta = 1.0 / m.indexOfRefraction;
                nt = nb;
            } else {
                eta = m.indexOfRefraction;
                c1 = -c1;
                nt = -nb;
            }
            double k = 1.0 - eta * eta * (1.0 - c1 * c1);
            if (k > 0.0) {
                context.counters.transmittedRays += 1;
                VVec3 dt = d * eta + nt * (eta * c1 - std::sqrt(k));
                acc += Mul(filterFactor, Shade({p, dt}, generation + 1, context, &cursor));
            }
        }
    }

    if (s.fog > 0.0) acc += s.fogColor * (0.01 * s.fog * hit.distance);
    return ClampColor(acc);
}
