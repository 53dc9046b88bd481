// Command handlers and update handlers, and the route a command takes through its targets.
#pragma once

#include "framework/CommandId.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

/// The state an update handler gives a command's menu item and toolbar button.
class VCmdUI {
public:
    explicit VCmdUI(VCommandId id) : id(id) {}
    VCommandId Id() const { return id; }

    void Enable(bool on = true) { enabled = on; }
    void SetCheck(bool on = true) { checked = on; }
    /// Replaces the item's menu text (with its "\t" key part, if any).
    void SetText(std::string newText) { text = std::move(newText); }
    /// Hides the item (entries of a list that is shorter than its places).
    void SetVisible(bool on) { visible = on; }

    bool IsEnabled() const { return enabled; }
    bool IsChecked() const { return checked; }
    const std::optional<std::string>& Text() const { return text; }
    bool IsVisible() const { return visible; }

private:
    VCommandId id;
    bool enabled = false;
    bool checked = false;
    bool visible = true;
    std::optional<std::string> text;
};

/// The handlers one target has for commands, by number.
class VCommandMap {
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(VCmdUI&)>;

    /// Registers the handler of a command and, optionally, its update handler.
    /// Without an update handler the command is enabled and unchecked.
    void On(VCommandId id, Handler handler, UpdateHandler update = {});
    /// Registers an update handler alone: the target decides the state but another
    /// target along the route (or none) runs the command.
    void OnUpdate(VCommandId id, UpdateHandler update);
    /// Removes both handlers of a command.
    void Remove(VCommandId id);

    const Handler* FindHandler(VCommandId id) const;
    const UpdateHandler* FindUpdate(VCommandId id) const;

private:
    struct Entry {
        Handler handler;
        UpdateHandler update;
    };
    std::unordered_map<uint16_t, Entry> entries;
};

/// Something that commands are routed to: a view, a document, a frame, the application.
class VCommandTarget {
public:
    virtual ~VCommandTarget() = default;

    /// Runs the command when this target has a handler for it; true when it ran.
    virtual bool OnCommand(VCommandId id);
    /// Fills in the command's state when this target has a handler or an update
    /// handler for it; true when this target decided the state.
    virtual bool OnUpdateCommand(VCmdUI& ui);

protected:
    VCommandMap& Commands() { return commandMap; }

private:
    VCommandMap commandMap;
};

/// The targets a command visits in order: the active view, its document, its
/// frame, the main frame, the application. The first target that knows the
/// command decides its state and runs it; a command nobody knows is disabled.
class VCommandRoute {
public:
    VCommandRoute() = default;
    explicit VCommandRoute(std::vector<VCommandTarget*> targets);

    /// The state of the command's menu item and button.
    VCmdUI Update(VCommandId id) const;
    /// Runs the command when it is enabled; true when some handler ran.
    bool Execute(VCommandId id) const;

    const std::vector<VCommandTarget*>& Targets() const { return targets; }

private:
    std::vector<VCommandTarget*> targets;
};
