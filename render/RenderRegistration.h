// The render layer's registration call: the settings documents and the workspace's links to them.
#pragma once

/// Registers the material layer (and below), then the render-settings and environment
/// classes by their stream names and how a workspace's links make those documents.
/// Harmless when called again; the programs call it before they read any file.
void RegisterRenderLayer();
