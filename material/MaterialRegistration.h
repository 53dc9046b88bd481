// The material layer's registration call: its stream classes and the material links' documents.
#pragma once

/// Registers the model layer, then the texture, colour-map and material classes by their
/// stream names, and how a layer's material link makes its material, loads it for a render
/// (preparing every texture) and releases it. Harmless when called again.
void RegisterMaterialLayer();
