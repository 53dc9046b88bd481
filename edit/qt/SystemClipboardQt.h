// VQtSystemClipboard: the desktop clipboard carrying our clipboard data under a type of our own.
#pragma once

#include "edit/Clipboard.h"

#include <QMetaObject>

/// Puts and finds our data on the desktop clipboard as "application/x-veltrax3d-clip". It
/// counts the desktop clipboard's changes, so that the clipboard's kind is read once per
/// change and not for every menu update (a read copies the whole data, from another
/// program when another instance owns it).
class VQtSystemClipboard : public VSystemClipboard {
public:
    static constexpr const char* kMimeType = "application/x-veltrax3d-clip";
    VQtSystemClipboard();
    ~VQtSystemClipboard() override;
    VQtSystemClipboard(const VQtSystemClipboard&) = delete;
    VQtSystemClipboard& operator=(const VQtSystemClipboard&) = delete;

    void Put(const std::vector<uint8_t>& payload) override;
    std::optional<std::vector<uint8_t>> Get() const override;
    uint64_t Generation() const override { return generation; }

private:
    QMetaObject::Connection watch;
    uint64_t generation = 0; // 0 until the desktop clipboard can be watched
};
