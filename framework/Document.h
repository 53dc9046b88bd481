// The document base: title with its modified marker, path, and open/save through
// an archive stream with the fixed failure messages.
#pragma once

#include "framework/CommandTarget.h"
#include "framework/UndoHistory.h"
#include "model/CObject.h"

#include "framework/DocumentSnapshot.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class VShell;
class VArchiveStream;
class VFileError;
class VStreamError;

/// Documents are command targets: commands of the active view that the view does
/// not handle go to its document next.
class VDocument : public CObject, public VCommandTarget {
public:
    static const VClassInfo classInfo;
    const VClassInfo& GetRuntimeClass() const override { return classInfo; }

    /// The title shown in frames: the file name, or the default for a new document,
    /// with "*" appended while the document is modified.
    std::string GetTitle() const;
    /// The title without the modified marker.
    const std::string& GetBaseTitle() const { return title; }
    void SetTitle(const std::string& newTitle) { title = newTitle; }
    const std::string& GetPathName() const { return pathName; }
    /// Sets the path and takes its file name as the title.
    void SetPathName(const std::string& path);

    bool IsModified() const { return modified; }
    /// Marks the document modified (or clean); the title follows.
    void SetModifiedFlag(bool flag = true) {
        modified = flag;
        ++changeCount;
    }
    /// Grows with every SetModifiedFlag call: a snapshot taken in steps is consistent when
    /// the count did not move between its first and last step.
    uint64_t ChangeCount() const { return changeCount; }
    /// Whether a save keeps the file it replaces as `<name>.BAK` (the application turns
    /// it on from its settings; off for documents made elsewhere).
    bool KeepsBackup() const { return keepBackup; }
    void SetKeepBackup(bool flag) { keepBackup = flag; }

    /// The document's undo history. Every change of the content is pushed
    /// onto it as one step (through RecordStep); opening, saving and new
    /// documents set its saved-state marker.
    VUndoHistory& History() { return history; }
    const VUndoHistory& History() const { return history; }
    /// Pushes a step whose change has just been done and marks the document modified.
    void RecordStep(std::unique_ptr<VUndoStep> step);
    /// Records a step that joins the newest one when that one takes it (VUndoHistory::Join).
    void RecordJoinedStep(std::unique_ptr<VUndoStep> step);
    /// Undoes the newest step; the modified flag then tells whether the
    /// document differs from its saved state. False when there was nothing to undo.
    virtual bool Undo();
    /// Redoes the step undone last, with the same modified rule.
    virtual bool Redo();

    /// Empties the document before it is reused or reloaded.
    virtual void DeleteContents() {}
    /// Prepares a new, empty document.
    virtual bool OnNewDocument();
    /// Reads the document from a file; failures are reported through the shell
    /// with the fixed messages and leave the document empty.
    virtual bool OnOpenDocument(const std::string& path, VShell& shell);
    /// Writes the document atomically; a failure leaves the old file untouched
    /// and is reported through the shell.
    virtual bool OnSaveDocument(const std::string& path, VShell& shell);
    /// Called when the document's file is opened again while the document is open. A
    /// document that only shows its file re-reads it when it was rewritten (true then);
    /// the others keep what they hold, edits included.
    virtual bool OnOpenAgain(VShell& shell) {
        (void)shell;
        return false;
    }

    /// Reads the document from bytes (no messages; stream errors are thrown).
    void LoadFromBytes(const std::vector<uint8_t>& bytes);
    /// Writes the document into bytes (stream errors are thrown).
    std::vector<uint8_t> SaveToBytes();

    /// Starts a snapshot for autosave; by default one step that takes SaveToBytes as the
    /// part "document". Documents spread over several files add a part per file.
    virtual std::unique_ptr<VSnapshotJob> BeginSnapshot();
    /// Replaces the content by a snapshot's (stream errors are thrown); the caller marks
    /// the document modified.
    virtual void RestoreSnapshot(const std::vector<VSnapshotPart>& parts);

private:
    std::string title;
    std::string pathName;
    bool modified = false;
    VUndoHistory history;
    bool keepBackup = false;
    uint64_t changeCount = 0;
};

/// The text shown when opening (loading) or saving a file failed.
std::string FileErrorMessage(const VFileError& error, bool loading);
/// The text shown when a stream error ended a load or save.
std::string StreamErrorMessage(const VStreamError& error, bool loading);
/// Runs the work of a load or save; "" when it succeeded, else the text of the file,
/// stream or memory failure that ended it.
std::string FileWorkFailure(const std::function<void()>& work, bool loading);
