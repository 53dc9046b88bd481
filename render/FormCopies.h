// The tracer's copies of a workspace's forms, taken while the workspace loads.
#pragma once

#include "framework/HeapGrowth.h"
#include "model/FormLoadObserver.h"
#include "render/PreparedScene.h"

#include <cstddef>
#include <memory>
#include <vector>

/// Copies each form for the tracer as soon as it has read its file, on the thread that
/// read it, and then frees the form's points and polygons (its layers stay). A workspace
/// of a million triangles then never holds the model and the tracer's arrays both in
/// full, and preparing the forms runs side by side with reading them. For a caller that
/// reads the workspace's geometry no more (the command line's render); the scene built
/// with these copies is the one built from the loaded forms.
class VFormCopies : public VFormLoadObserver {
public:
    /// One form's copy: vertices, polygons and corners numbered from 0, layers by their
    /// place in the form, and the points its box gives the scene box.
    struct Copy {
        const VObject* form = nullptr;
        VPreparedScene geometry;
        std::vector<VVec3> boxPoints;
        /// Its arrays, whose pages go back to the system before it is freed.
        void AddBlocks(std::vector<VHeapBlock>& blocks) const;
    };

    void OnFormsListed(size_t count) override;
    void OnFormRead(size_t index, VObject& form) override;

    /// Hands over the copy of form `index` when it is still that form's (null otherwise).
    std::unique_ptr<Copy> Take(size_t index, const VObject& form);

private:
    std::vector<std::unique_ptr<Copy>> copies;
};
