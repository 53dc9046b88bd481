// The stream record shared by the marble, clouds and wood - range textures.
#pragma once

#include "material/ColorMap.h"
#include "model/ArchiveStream.h"

/// Stores or loads WORD 1, the Turbulence double and the colour map (600 bytes). A stored
/// version other than 1 ends the reading; the fields keep their values.
inline void SerializeTurbulenceAndMap(VArchiveStream& ar, double& turbulence, ColorMap& map) {
    if (ar.IsStoring()) {
        ar.WriteWord(1);
        ar.WriteDouble(turbulence);
    } else {
        if (ar.ReadWord() != 1) return;
        turbulence = ar.ReadDouble();
    }
    map.Serialize(ar);
}
