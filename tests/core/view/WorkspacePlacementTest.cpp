// The placement bar's view of a workspace: entries, selection from the list, values by mode.
#include "model/AppDirectory.h"
#include "model/Camera.h"
#include "model/Light.h"
#include "model/NewRootCounters.h"
#include "model/WorkspaceDoc.h"

#include <gtest/gtest.h>

namespace {
struct PlacementFixture : testing::Test {
    VAppDirectory app{testing::TempDir()};
    VNewRootCounters counters;
    CVeltraxDoc doc{app, counters};
    VLight* first = nullptr;
    VLight* second = nullptr;

    void SetUp() override {
        first = new VLight;
        first->SetName("Lht1");
        first->SetPosition({1, 2, 3});
        second = new VLight;
        second->SetName("Lht2");
        second->SetPosition({4, 5, 6});
        doc.AddRoot(first);
        doc.AddRoot(second);
    }
};
} // namespace

TEST_F(PlacementFixture, ListSelectionSelectsRootsAndTheValuesFollowTheMode) {
    auto entries = doc.PlacementEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Lht1");
    EXPECT_FALSE(entries[1].selected);
    EXPECT_EQ(doc.PlacementValues().has_value(), true); // Select mode: zero vectors
    doc.EditState().editMode = 4;
    EXPECT_FALSE(doc.PlacementValues().has_value()); // nothing selected: fields keep their values

    doc.PlacementSelectionChanged({{first, false}, {second, true}});
    EXPECT_TRUE(second->IsSelected());
    EXPECT_EQ(doc.Roots().GetSelectedCount(), 1);
    EXPECT_EQ(doc.Roots().GetHead(), second); // selection moves the root to the head
    auto values = doc.PlacementValues();
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->absolute.x, 4);
    EXPECT_EQ(values->absolute.z, 6);
    EXPECT_EQ(values->relative.x, 0);

    doc.EditState().level = 1;
    EXPECT_FALSE(doc.PlacementListEnabled());
    // A key that is no longer a root is ignored.
    int stranger = 0;
    doc.PlacementSelectionChanged({{&stranger, true}});
    EXPECT_EQ(doc.Roots().GetSelectedCount(), 1);
}
