// Copying forms for the tracer while they load.
#include "render/FormCopies.h"

#include "model/Object.h"
#include "render/FormCopy.h"

void VFormCopies::Copy::AddBlocks(std::vector<VHeapBlock>& blocks) const {
    blocks.insert(blocks.end(),
                  {HeapBlockOf(geometry.positions), HeapBlockOf(geometry.vertexNormals),
                   HeapBlockOf(geometry.polygons), HeapBlockOf(geometry.cornerVertex)});
}

void VFormCopies::OnFormsListed(size_t count) {
    copies.clear();
    copies.resize(count);
}

void VFormCopies::OnFormRead(size_t index, VObject& form) {
    if (index >= copies.size()) return;
    auto copy = std::make_unique<Copy>();
    copy->form = &form;
    form.PrepareForRender();
    VFormSlice slice;
    slice.form = &form;
    CountFormSlice(slice);
    AddFormBoxPoints(form, copy->boxPoints);
    copy->geometry.Allocate(slice.vertices, slice.polygons, slice.corners);
    WriteFormSlice(slice, copy->geometry);
    // A form whose polygons use points of another form keeps its mesh (and so is copied
    // again from the model); a form read from its own file never does.
    if (!UsesOwnPointsOnly(slice)) return;
    ReleaseFormMesh(form);
    copies[index] = std::move(copy);
}

std::unique_ptr<VFormCopies::Copy> VFormCopies::Take(size_t index, const VObject& form) {
    if (index >= copies.size() || !copies[index] || copies[index]->form != &form) return nullptr;
    return std::move(copies[index]);
}
