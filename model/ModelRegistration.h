// The model layer's registration call: its stream classes, known by name from then on.
#pragma once

/// Registers the scene classes (vectors, drawables, forms, cameras, lights, view records and
/// links) by their stream names. Harmless when called again; every program calls it, or the
/// registration call of a layer above, before it reads a stream.
void RegisterModelLayer();
