// Registers the test texture under its own name.
#include "ProbeTexture.h"

VELTRAX_IMPLEMENT_SERIAL(VProbeTexture, VTexture::classInfo, 0);
