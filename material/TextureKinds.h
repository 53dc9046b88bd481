// The texture classes a material may hold, the chooser's kinds, and creation by name.
#pragma once

#include <memory>
#include <span>
#include <string_view>

class VTexture;

/// One texture class: its stream name, the name the chooser shows and the chooser's
/// kind number (0 for classes the chooser does not offer; those come only from files).
struct VTextureKind {
    const char* className;
    const char* chooserName;
    int kind;
};

/// The eleven texture classes, in the order of the material's class table.
std::span<const VTextureKind> AllTextureKinds();
/// The nine entries the Add Texture chooser offers, in the order it adds them
/// (the list box sorts them for display); the kind is the entry's item data.
std::span<const VTextureKind> ChooserTextureKinds();

/// A new texture of the named class at its defaults, made through the class registry;
/// null when the name is not a registered texture class.
std::unique_ptr<VTexture> CreateTextureByClassName(std::string_view className);
/// A new texture of a chooser kind number; null for a number the chooser does not offer
/// or a class that is not registered.
std::unique_ptr<VTexture> CreateTextureOfKind(int kind);
