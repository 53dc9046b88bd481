// Command routing: which target runs a command and decides the state of its items.
#include "framework/CommandTarget.h"

#include <gtest/gtest.h>
#include <string>

namespace {
using enum VCommandId;

// Builds small targets that append their name to a shared log, chains them in a route and checks
// which one answers a command. The route asks in order, and the first target that knows a command
// decides its state; a disabled command does not run, even if a later target could run it. A
// target with an update handler alone does not end the search for one that runs the command.
// Targets hold a pointer to the log, so the string has to outlive them.
class Target : public VCommandTarget {
public:
    explicit Target(std::string name, std::string* log) : name(std::move(name)), log(log) {}
    // Without an update handler the command counts as enabled.
    void Handle(VCommandId id) {
        Commands().On(id, [this] { *log += name; });
    }
    // Both flags are copied into the handler, so the state is fixed at registration.
    void HandleWithUpdate(VCommandId id, bool enabled, bool checked) {
        Commands().On(
            id, [this] { *log += name; },
            [=](VCmdUI& ui) {
                ui.Enable(enabled);
                ui.SetCheck(checked);
            });
    }
    void UpdateOnly(VCommandId id, bool enabled) {
        Commands().OnUpdate(id, [=](VCmdUI& ui) { ui.Enable(enabled); });
    }
    std::string name;
    std::string* log;
};
} // namespace

TEST(CommandRoute, TheFirstTargetThatKnowsACommandRunsItAndDecidesItsState) {
    std::string log;
    Target view("view", &log), doc("doc", &log), frame("frame", &log), app("app", &log);
    // Only frame knows WindowToolbar, so the route has to get past the null entry to reach it.
    VCommandRoute route({&view, &doc, nullptr, &frame, &app});
    doc.Handle(EditCopy);
    app.Handle(EditCopy);
    frame.HandleWithUpdate(WindowToolbar, true, true);
    view.HandleWithUpdate(ModeRotate, false, true);
    app.Handle(ModeRotate);

    EXPECT_TRUE(route.Update(EditCopy).IsEnabled());
    EXPECT_TRUE(route.Execute(EditCopy));
    EXPECT_EQ(log, "doc");

    VCmdUI toolbar = route.Update(WindowToolbar);
    EXPECT_TRUE(toolbar.IsEnabled());
    EXPECT_TRUE(toolbar.IsChecked());

    // The view disables Rotate: the application's handler must not run instead.
    EXPECT_FALSE(route.Update(ModeRotate).IsEnabled());
    EXPECT_FALSE(route.Execute(ModeRotate));
    EXPECT_EQ(log, "doc");

    // Nobody knows Join: disabled and nothing runs.
    EXPECT_FALSE(route.Update(EditJoin).IsEnabled());
    EXPECT_FALSE(route.Execute(EditJoin));
}

TEST(CommandRoute, AnUpdateHandlerAloneLetsALaterTargetRunTheCommand) {
    std::string log;
    Target doc("doc", &log), app("app", &log);
    VCommandRoute route({&doc, &app});
    app.Handle(FileSave);
    doc.UpdateOnly(FileSave, false);
    EXPECT_FALSE(route.Execute(FileSave));
    EXPECT_EQ(log, "");

    // The later registration takes effect over the first. Now doc enables the command but has
    // nothing to run, so app runs it.
    doc.UpdateOnly(FileSave, true);
    EXPECT_TRUE(route.Execute(FileSave));
    EXPECT_EQ(log, "app");
}

TEST(CommandRoute, UpdateHandlersReLabelItems) {
    struct Relabel : VCommandTarget {
        Relabel() {
            Commands().On(
                ArrangeCustom1, [] {}, [](VCmdUI& ui) { ui.SetText("&1 Mine\tF9"); });
            Commands().On(ArrangeCustom2, [] {});
        }
    } relabel;
    VCommandRoute route({&relabel});
    EXPECT_EQ(route.Update(ArrangeCustom1).Text(), "&1 Mine\tF9");
    EXPECT_FALSE(route.Update(ArrangeCustom2).Text().has_value());
}
