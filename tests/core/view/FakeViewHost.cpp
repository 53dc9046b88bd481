// The headless windows of the view tests.
#include "FakeViewHost.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace viewtest {

// Built in order of dependence: the directory, the application directory on it, the document, then
// the view list on the document. The process id and test name keep concurrent test processes
// apart.
WorkspaceFixture::WorkspaceFixture() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    root = (std::filesystem::path(testing::TempDir()) /
            ("veltrax-views-" + std::to_string(::getpid()) + "-" + info->name()))
               .string();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    app = std::make_unique<VAppDirectory>(root);
    app->CreateKindDirectories();
    doc = std::make_unique<CVeltraxDoc>(*app, counters);
    views = std::make_unique<VWorkspaceViewList>(*doc);
}

// Takes down in reverse: the windows go first, because their views were built on the document and
// the view list.
WorkspaceFixture::~WorkspaceFixture() {
    windows.clear();
    views.reset();
    doc.reset();
    std::filesystem::remove_all(root);
}

CVeltraxView& WorkspaceFixture::AddView(int kind, int width, int height) {
    VViewRecord& record = doc->AddView();
    record.viewTran.SetKind(kind);
    record.Reset();
    return OpenView(record, width, height);
}

CVeltraxView& WorkspaceFixture::OpenView(VViewRecord& record, int width, int height) {
    Window& w = windows.emplace_back();
    w.host.width = width;
    w.host.height = height;
    // The new window gets a fresh record and the size of its opener. The list keeps w in place
    // while this adds another element.
    w.host.newWindow = [this, width, height]() -> CVeltraxView* {
        return &OpenView(doc->AddView(), width, height);
    };
    w.view = std::make_unique<CVeltraxView>(*doc, record, *views, w.host, shell);
    w.view->SyncScrollBars();
    return *w.view;
}

// The downcast holds for views opened through OpenView, which gives each one a FakeViewHost.
FakeViewHost& WorkspaceFixture::HostOf(const CVeltraxView& view) {
    return static_cast<FakeViewHost&>(view.Host());
}

} // namespace viewtest
