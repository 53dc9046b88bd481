// The clipboard: the application's private clipboard file with its kind, the system
// clipboard's copy of it, and the Cut, Copy and Paste commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CVeltraxDoc;
struct VEditContext;

/// The desktop's clipboard, where a copy also goes so that another running instance can
/// paste it. The Qt application implements it with a data type of its own.
class VSystemClipboard {
public:
    virtual ~VSystemClipboard() = default;
    /// Replaces the desktop clipboard's contents by our data.
    virtual void Put(const std::vector<uint8_t>& payload) = 0;
    /// Our data on the desktop clipboard, when it holds some (of any instance).
    virtual std::optional<std::vector<uint8_t>> Get() const = 0;
    /// A number that changes whenever the desktop clipboard's contents may have changed,
    /// so that the kind need not be read again for every menu update; 0 when it cannot
    /// tell (every question then reads the clipboard).
    virtual uint64_t Generation() const { return 0; }
};

/// What a clipboard holds: its kind (1 roots, 2 polygons, 3 points, 4 a layer; 0
/// nothing), the object stream, and the instance that wrote it.
struct VClipData {
    int kind = 0;
    std::vector<uint8_t> bytes;
    uint64_t instance = 0;
};

/// The application's clipboard, shared by every workspace. Every copy replaces the
/// private temporary file ("clp" in the temporary directory, created exclusively with
/// mode 0600) and keeps it open; pastes read it back through that descriptor only.
/// The file is removed when the clipboard is destroyed (at exit).
class VClipboard {
public:
    VClipboard();
    ~VClipboard();
    VClipboard(const VClipboard&) = delete;
    VClipboard& operator=(const VClipboard&) = delete;

    /// Replaces the contents; false (and kind 0) when the file could not be written.
    bool Store(int kind, const std::vector<uint8_t>& bytes);
    /// Removes the file; the kind becomes 0.
    void Clear();
    /// The newest contents: our data on the system clipboard when it holds some, else
    /// the clipboard file. Nothing when neither holds anything usable.
    std::optional<VClipData> Current() const;
    /// The kind of Current() (0 for none).
    int Kind() const;

    /// The clipboard file's path ("" before the first copy).
    const std::string& Path() const { return path; }
    /// The number that tells this running instance's clipboard data from another's.
    uint64_t Instance() const { return instance; }
    void SetSystemClipboard(VSystemClipboard* clipboard) { system = clipboard; }

    /// The system clipboard's form of the data: a header (magic, version, kind,
    /// instance, length) and the stream.
    std::vector<uint8_t> MakePayload(int kind, const std::vector<uint8_t>& bytes) const;
    /// Reads a payload; nothing for foreign or damaged data.
    static std::optional<VClipData> ReadPayload(const std::vector<uint8_t>& payload);

private:
    int fd = -1;
    std::string path;
    /// The kind of our data on the desktop clipboard (0 for none), read once per generation.
    int SystemKind() const;

    int kind = 0;
    uint64_t instance;
    VSystemClipboard* system = nullptr;
    mutable bool systemKindKnown = false;
    mutable uint64_t systemGeneration = 0;
    mutable int systemKind = 0;
};

/// Whether Copy and Cut are enabled: some selected root has a selection at the level.
bool CanCopy(CVeltraxDoc& doc);
/// Whether Paste is enabled for the clipboard's kind at the level.
bool CanPaste(CVeltraxDoc& doc, const VClipboard& clipboard);

/// "Copy": the selection into the clipboard; "Cut/Copy Failed" on a failure.
bool CopyCommand(VEditContext& ctx, VClipboard& clipboard);
/// "Cut": Copy, and only when it succeeded, Delete.
bool CutCommand(VEditContext& ctx, VClipboard& clipboard);
/// "Paste": the clipboard's roots or elements added to the workspace; damaged or foreign
/// data is refused with a message and changes nothing (roots pasted before a damaged
/// one stay). Returns whether something was added.
bool PasteCommand(VEditContext& ctx, VClipboard& clipboard);

inline constexpr const char* kCopyFailedMessage = "Cut/Copy Failed";
inline constexpr const char* kPasteFailedMessage = "Paste Failed";
inline constexpr const char* kMasterGoneMessage =
    "Previous master no longer exists, or previous master is now a clone.";
inline constexpr const char* kPasteTooLargeMessage =
    "Paste Failed: the form would hold more points, polygons and layers than its form file "
    "can hold.";
inline constexpr const char* kPasteNeedsLayerMessage =
    "Polygons can only be pasted into a form that has a layer: add a layer first.";
