// Registers the test texture under its own name (the test binary links this file whole).
#include "ProbeTexture.h"

VELTRAX_IMPLEMENT_SERIAL(VProbeTexture, VTexture::classInfo, 0);

namespace {
const bool kProbeRegistered = (RegisterClass(VProbeTexture::classInfo), true);
} // namespace
