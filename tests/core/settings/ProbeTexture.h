// A texture for tests: fixed channel results, the channels it claims, and counters.
#pragma once

#include "material/Texture.h"
#include "model/ArchiveStream.h"
#include "model/Vector.h"

/// Evaluate writes the fixed results; Prepare and Release count their calls over all
/// probes (a texture read by a link is made and destroyed out of the test's sight).
class VProbeTexture : public VTexture {
    VELTRAX_DECLARE_CLASS(VProbeTexture)

    std::string GetName() const override { return "Probe"; }
    bool ModifiesColor() const override { return (channels & 1) != 0; }
    bool ModifiesFilter() const override { return (channels & 2) != 0; }
    bool ModifiesReflect() const override { return (channels & 4) != 0; }
    bool ModifiesNormal() const override { return (channels & 8) != 0; }
    void Prepare(const VTextureContext&) override { ++preparedCount; }
    void Release() override { ++releasedCount; }
    void Evaluate(VLayer*, const CVector&, const CVector&, CVector& c, CVector& f, CVector& r,
                  CVector& n) const override {
        c = colour;
        f = filter;
        r = reflect;
        n = normal;
    }
    /// WORD 1 and the channel mask.
    void Serialize(VArchiveStream& ar) override {
        if (ar.IsStoring()) {
            ar.WriteWord(1);
            ar.WriteWord(channels);
        } else if (ar.ReadWord() == 1) {
            channels = ar.ReadWord();
        }
    }

    uint16_t channels = 0;
    CVector colour, filter, reflect, normal;
    static inline int preparedCount = 0;
    static inline int releasedCount = 0;
};
