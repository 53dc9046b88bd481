// Command maps and routing: which target runs a command and decides its state.
#include "framework/CommandTarget.h"

#include <algorithm>

void VCommandMap::On(VCommandId id, Handler handler, UpdateHandler update) {
    Entry& entry = entries[static_cast<uint16_t>(id)];
    entry.handler = std::move(handler);
    entry.update = std::move(update);
}

void VCommandMap::OnUpdate(VCommandId id, UpdateHandler update) {
    entries[static_cast<uint16_t>(id)].update = std::move(update);
}

void VCommandMap::Remove(VCommandId id) {
    entries.erase(static_cast<uint16_t>(id));
}

const VCommandMap::Handler* VCommandMap::FindHandler(VCommandId id) const {
    auto it = entries.find(static_cast<uint16_t>(id));
    return it != entries.end() && it->second.handler ? &it->second.handler : nullptr;
}

const VCommandMap::UpdateHandler* VCommandMap::FindUpdate(VCommandId id) const {
    auto it = entries.find(static_cast<uint16_t>(id));
    return it != entries.end() && it->second.update ? &it->second.update : nullptr;
}

bool VCommandTarget::OnCommand(VCommandId id) {
    const VCommandMap::Handler* handler = commandMap.FindHandler(id);
    if (!handler) return false;
    // Copy first: the handler may replace itself (or destroy this target's map entry).
    VCommandMap::Handler run = *handler;
    run();
    return true;
}

bool VCommandTarget::OnUpdateCommand(VCmdUI& ui) {
    if (const VCommandMap::UpdateHandler* update = commandMap.FindUpdate(ui.Id())) {
        ui.Enable(true);
        (*update)(ui);
        return true;
    }
    if (commandMap.FindHandler(ui.Id())) {
        ui.Enable(true);
        return true;
    }
    return false;
}

VCommandRoute::VCommandRoute(std::vector<VCommandTarget*> targets) : targets(std::move(targets)) {
    std::erase(this->targets, nullptr);
}

VCmdUI VCommandRoute::Update(VCommandId id) const {
    VCmdUI ui(id);
    for (VCommandTarget* target : targets)
        if (target->OnUpdateCommand(ui)) return ui;
    return ui;
}

bool VCommandRoute::Execute(VCommandId id) const {
    for (VCommandTarget* target : targets) {
        VCmdUI ui(id);
        if (!target->OnUpdateCommand(ui)) continue;
        // The target that decides the state is the one that must run the command.
        if (!ui.IsEnabled()) return false;
        if (target->OnCommand(id)) return true;
        // An update handler alone: the command runs further along the route.
        for (auto it = std::find(targets.begin(), targets.end(), target) + 1; it != targets.end();
             ++it)
            if ((*it)->OnCommand(id)) return true;
        return false;
    }
    return false;
}
