// The undo history: order of undo and redo, labels, the saved-state marker and the memory budget.
#include "framework/UndoHistory.h"
#include "framework/Document.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// A step that changes one integer and logs what happens to it.
struct CounterStep : VUndoStep {
    // The change is made here, on construction, after the old value has been kept in from. The
    // history therefore receives steps that are already done, and pushing one must not run Redo.
    CounterStep(int& value, int to, std::string label, size_t bytes,
                std::vector<std::string>* log = nullptr)
        : value(value), from(value), to(to), label(std::move(label)), bytes(bytes), log(log) {
        value = to;
    }
    void Undo() override { value = from; }
    void Redo() override { value = to; }
    size_t MemoryBytes() const override { return bytes; }
    // The history says whether the step was in effect when it was dropped: applied for one that
    // could be undone, undone for one waiting to be redone.
    void Discard(bool applied) override {
        if (log) log->push_back(label + (applied ? " applied" : " undone"));
    }
    std::string Label() const override { return label; }

    // Undo and Redo write through this reference, so the integer must still exist whenever they
    // are called.
    int& value;
    int from, to;
    std::string label;
    size_t bytes;
    std::vector<std::string>* log;
};

class PlainDoc : public VDocument {};
} // namespace

TEST(UndoHistory, UndoesAndRedoesInOrderWithLabels) {
    VUndoHistory history;
    int value = 0;
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.Undo());
    history.Push(std::make_unique<CounterStep>(value, 1, "Move", 10));
    history.Push(std::make_unique<CounterStep>(value, 2, "Add Point", 10));
    EXPECT_EQ(history.UndoLabel(), "Add Point");
    EXPECT_EQ(UndoMenuText("&Undo", history.UndoLabel()), "&Undo Add Point");
    EXPECT_EQ(UndoMenuText("&Redo", history.RedoLabel()), "&Redo");
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(value, 1);
    EXPECT_EQ(history.RedoLabel(), "Add Point");
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(history.CanUndo());
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(value, 1);
    // A new step drops what could be redone.
    history.Push(std::make_unique<CounterStep>(value, 5, "Scale", 10));
    EXPECT_FALSE(history.CanRedo());
    // Move and Scale remain; Add Point was waiting to be redone and went when Scale was pushed.
    EXPECT_EQ(history.UndoCount(), 2u);
}

namespace {
// A step that absorbs the later steps of its kind.
struct JoiningStep : CounterStep {
    using CounterStep::CounterStep;
    // Takes over the later step's end value but keeps its own from, so one undo goes back to
    // before the first of the joined steps. Returning false leaves the later step to be pushed on
    // its own.
    bool Absorb(VUndoStep& later) override {
        auto* next = dynamic_cast<JoiningStep*>(&later);
        if (!next) return false;
        to = next->to;
        bytes += next->bytes;
        return true;
    }
};
} // namespace

TEST(UndoHistory, JoinedStepsUndoTogetherInAStateOfTheirOwn) {
    VUndoHistory history;
    int value = 0;
    history.Push(std::make_unique<JoiningStep>(value, 1, "Move", 10));
    history.MarkSaved();
    const uint64_t saved = history.StateId();
    // Joining changes the value without adding a step, so the count stays 1 while the bytes grow
    // from 10 to 15. The state still needs a new id, or the document would pass for saved with
    // value 2 when 1 was saved.
    history.Join(std::make_unique<JoiningStep>(value, 2, "Move", 5));
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.MemoryBytes(), 15u);
    EXPECT_GT(history.StateId(), saved);
    EXPECT_FALSE(history.IsAtSavedState());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(value, 0);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(value, 2);
    // A step that does not join is pushed; an empty history pushes too.
    history.Join(std::make_unique<CounterStep>(value, 3, "Add Point", 1));
    EXPECT_EQ(history.UndoCount(), 2u);
    VUndoHistory empty;
    empty.Join(std::make_unique<JoiningStep>(value, 4, "Move", 1));
    EXPECT_EQ(empty.UndoCount(), 1u);
}

TEST(UndoHistory, SavedStateMarkerFollowsUndoAndRedo) {
    PlainDoc doc;
    int value = 0;
    doc.History().MarkSaved(); // as after opening a file
    doc.RecordStep(std::make_unique<CounterStep>(value, 1, "Move", 1));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle().back(), '*');
    doc.Undo();
    EXPECT_FALSE(doc.IsModified()) << "back at the saved state";
    doc.Redo();
    EXPECT_TRUE(doc.IsModified());
    doc.History().MarkSaved();
    // Marking the history does not stand in for clearing the document's flag here, so a save is
    // imitated with both calls.
    doc.SetModifiedFlag(false);
    doc.Undo();
    EXPECT_TRUE(doc.IsModified()) << "the saved state is the one after the step now";
    doc.Redo();
    EXPECT_FALSE(doc.IsModified());
    // Undo, then a new step: the saved state can never come back.
    doc.Undo();
    doc.RecordStep(std::make_unique<CounterStep>(value, 7, "Scale", 1));
    // This returns to value 0, but the saved state was value 1, reached by the Move step that
    // recording Scale threw away. The document therefore stays modified.
    doc.Undo();
    EXPECT_TRUE(doc.IsModified());
}

TEST(UndoHistory, BudgetDropsTheOldestStepsButKeepsTheNewest) {
    VUndoHistory history;
    std::vector<std::string> log;
    int value = 0;
    // Two steps of 100 bytes fit and three do not: pushing S3 makes 300 and drops S1, and pushing
    // S4 drops S2, which leaves 200.
    history.SetBudget(250);
    for (int i = 1; i <= 4; ++i)
        history.Push(std::make_unique<CounterStep>(value, i, "S" + std::to_string(i), 100, &log));
    EXPECT_EQ(history.UndoCount(), 2u);
    EXPECT_EQ(history.MemoryBytes(), 200u);
    EXPECT_EQ(log, (std::vector<std::string>{"S1 applied", "S2 applied"}));
    history.Push(std::make_unique<CounterStep>(value, 9, "Huge", 1000, &log));
    EXPECT_EQ(history.UndoCount(), 1u) << "the newest step stays even over the budget";
    // Huge was made when the value was 4, so undoing it gives 4, although the steps that led there
    // are gone.
    history.Undo();
    EXPECT_EQ(value, 4);
    EXPECT_FALSE(history.CanUndo());
    history.Clear();
    // Huge had been undone before Clear, so it is discarded as not applied.
    EXPECT_EQ(log.back(), "Huge undone");
    EXPECT_EQ(history.MemoryBytes(), 0u);
}

TEST(UndoHistory, SavedStateSurvivesDroppingTheStepsBeforeIt) {
    VUndoHistory history;
    int value = 0;
    history.SetBudget(150);
    history.Push(std::make_unique<CounterStep>(value, 1, "A", 100));
    history.MarkSaved();
    history.Push(std::make_unique<CounterStep>(value, 2, "B", 100)); // drops A
    EXPECT_FALSE(history.IsAtSavedState());
    history.Undo();
    // Dropping A removes the way back to value 0, not the state after A. That saved state is where
    // B starts, so undoing B reaches it.
    EXPECT_TRUE(history.IsAtSavedState());
}

TEST(UndoHistory, BudgetFromProfileMegabytes) {
    // Zero and negative settings select the default budget, so neither can switch undo off.
    EXPECT_EQ(UndoBudgetFromMegabytes(0), VUndoHistory::kDefaultBudget);
    EXPECT_EQ(UndoBudgetFromMegabytes(-3), VUndoHistory::kDefaultBudget);
    // A megabyte is 2 to the power 20 bytes here, so 16 gives 16777216.
    EXPECT_EQ(UndoBudgetFromMegabytes(16), size_t(16) << 20);
}
