// VUndoHistory: pushing, undoing and redoing steps within the memory budget.
#include "framework/UndoHistory.h"

VUndoHistory::~VUndoHistory() {
    Clear();
}

void VUndoHistory::Push(std::unique_ptr<VUndoStep> step) {
    if (!step) return;
    DropRedo();
    size_t bytes = step->MemoryBytes();
    undoSteps.push_back({std::move(step), nextId++, bytes});
    memory += bytes;
    KeepWithinBudget();
}

void VUndoHistory::Join(std::unique_ptr<VUndoStep> step) {
    if (!step) return;
    DropRedo();
    if (undoSteps.empty() || !undoSteps.back().step->Absorb(*step)) {
        Push(std::move(step));
        return;
    }
    Entry& newest = undoSteps.back();
    memory -= newest.bytes;
    newest.bytes = newest.step->MemoryBytes();
    memory += newest.bytes;
    newest.id = nextId++;
    KeepWithinBudget();
}

bool VUndoHistory::Undo() {
    if (undoSteps.empty()) return false;
    Entry entry = std::move(undoSteps.back());
    undoSteps.pop_back();
    entry.step->Undo();
    redoSteps.push_back(std::move(entry));
    return true;
}

bool VUndoHistory::Redo() {
    if (redoSteps.empty()) return false;
    Entry entry = std::move(redoSteps.back());
    redoSteps.pop_back();
    entry.step->Redo();
    undoSteps.push_back(std::move(entry));
    return true;
}

std::string VUndoHistory::UndoLabel() const {
    return undoSteps.empty() ? std::string() : undoSteps.back().step->Label();
}

std::string VUndoHistory::RedoLabel() const {
    return redoSteps.empty() ? std::string() : redoSteps.back().step->Label();
}

void VUndoHistory::DropRedo() {
    // A saved state among the dropped steps can never come back.
    while (!redoSteps.empty()) {
        Entry& entry = redoSteps.back();
        if (entry.id == savedState) savedState = kNoState;
        memory -= entry.bytes;
        entry.step->Discard(false);
        redoSteps.pop_back();
    }
}

void VUndoHistory::KeepWithinBudget() {
    while (memory > budget && undoSteps.size() > 1) {
        Entry& oldest = undoSteps.front();
        memory -= oldest.bytes;
        baseState = oldest.id;
        oldest.step->Discard(true);
        undoSteps.pop_front();
    }
}

void VUndoHistory::Clear() {
    bool saved = IsAtSavedState();
    DropRedo();
    if (!undoSteps.empty()) baseState = undoSteps.back().id;
    while (!undoSteps.empty()) {
        undoSteps.back().step->Discard(true);
        undoSteps.pop_back();
    }
    memory = 0;
    savedState = saved ? baseState : kNoState;
}

void VUndoHistory::SetBudget(size_t bytes) {
    budget = bytes;
    KeepWithinBudget();
}

std::string UndoMenuText(std::string_view plain, const std::string& label) {
    std::string text(plain);
    if (!label.empty()) text += " " + label;
    return text;
}

size_t UndoBudgetFromMegabytes(int megabytes) {
    if (megabytes <= 0) return VUndoHistory::kDefaultBudget;
    return size_t(megabytes) << 20;
}
