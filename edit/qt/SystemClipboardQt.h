// VQtSystemClipboard: the desktop clipboard carrying our clipboard data under a type of our own.
#pragma once

#include "edit/Clipboard.h"

/// Puts and finds our data on the desktop clipboard as "application/x-veltrax3d-clip".
class VQtSystemClipboard : public VSystemClipboard {
public:
    static constexpr const char* kMimeType = "application/x-veltrax3d-clip";
    void Put(const std::vector<uint8_t>& payload) override;
    std::optional<std::vector<uint8_t>> Get() const override;
};
