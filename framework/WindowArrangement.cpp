// The arithmetic of the window arrangements.
#include "framework/WindowArrangement.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
int KindIndex(VViewKind kind) {
    int k = static_cast<int>(kind);
    return k >= 1 && k <= VWinSnapshot::kKinds ? k - 1 : -1;
}

// A scaled coordinate truncated toward zero, kept within what a 16-bit store holds.
int16_t ToStore(double value) {
    double t = std::trunc(value);
    return static_cast<int16_t>(std::clamp(t, -32768.0, 32767.0));
}

int Truncate(double value) {
    double t = std::trunc(value);
    return static_cast<int>(std::clamp(t, double(INT_MIN), double(INT_MAX)));
}
} // namespace

VRect QuadRect(VViewKind kind, VSize client) {
    const int hw = (client.width - 2) / 2;
    const int hh = (client.height - 2) / 2;
    int x = 0, y = 0;
    switch (kind) {
    case VViewKind::Top:
        x = 1, y = 1;
        break;
    case VViewKind::Camera:
        x = hw + 2, y = 1;
        break;
    case VViewKind::Front:
        x = 1, y = hh + 2;
        break;
    case VViewKind::Right:
        x = hw + 2, y = hh + 2;
        break;
    case VViewKind::None:
        return {};
    }
    return {x, y, x + hw, y + hh};
}

void PlaceQuadView(VFrameWindows windows, VSize client) {
    for (VFrameWindow* window : windows) {
        if (window->GetViewKind() == VViewKind::None) continue;
        window->ShowRestored();
        window->MoveWindow(QuadRect(window->GetViewKind(), client));
    }
}

bool TakeSnapshot(VWinSnapshot& store, const std::string& name, VFrameWindows windows,
                  VSize client) {
    if (windows.empty() || client.width <= 0 || client.height <= 0) return false;
    const double sx = 10000.0 / client.width;
    const double sy = 10000.0 / client.height;
    store.name = name;
    store.counts.fill(0);
    for (VFrameWindow* window : windows) {
        int kind = KindIndex(window->GetViewKind());
        if (kind < 0 || store.counts[kind] >= VWinSnapshot::kMaxPerKind) continue;
        VRect r = window->GetNormalRect();
        store.rects[kind][store.counts[kind]++] = {ToStore(r.left * sx), ToStore(r.top * sy),
                                                   ToStore(r.right * sx), ToStore(r.bottom * sy)};
    }
    return true;
}

void ApplySnapshot(const VWinSnapshot& store, VFrameWindows windows, VSize client) {
    if (windows.empty()) return;
    const double fx = client.width * 0.0001;
    const double fy = client.height * 0.0001;
    int next[VWinSnapshot::kKinds] = {};
    for (VFrameWindow* window : windows) {
        int kind = KindIndex(window->GetViewKind());
        if (kind < 0 || next[kind] >= std::min<int>(store.counts[kind], VWinSnapshot::kMaxPerKind))
            continue;
        const VWinSnapshot::Rect16& s = store.rects[kind][next[kind]++];
        const int left = Truncate(s.left * fx), right = Truncate(s.right * fx);
        const int top = Truncate(s.top * fy), bottom = Truncate(s.bottom * fy);
        window->ShowRestored();
        window->MoveWindow({left, top, right + 1, bottom + 1});
    }
}

void RestoreAll(VFrameWindows windows) {
    for (VFrameWindow* window : windows)
        window->ShowRestored();
}

void MinimizeAll(VFrameWindows windows) {
    for (VFrameWindow* window : windows)
        window->ShowMinimized();
}

VRect RescaleRect(const VRect& rect, VSize oldClient, VSize newClient) {
    if (oldClient.width <= 0 || oldClient.height <= 0) return rect;
    const double fx = double(newClient.width) / oldClient.width;
    const double fy = double(newClient.height) / oldClient.height;
    return {Truncate(rect.left * fx), Truncate(rect.top * fy), Truncate(rect.right * fx),
            Truncate(rect.bottom * fy)};
}

namespace {
/// One axis of KeepInsideClient: the start and the length of the window on it.
void KeepInsideAxis(int& start, int& length, int client, int minimum) {
    length = std::min(std::max(length, minimum), std::max(client, minimum));
    start = std::max(start, 0);
    if (start + length <= client) return;
    length = std::max(minimum, client - start);
    if (start + length > client) start = std::max(0, client - length);
}
} // namespace

VRect KeepInsideClient(const VRect& rect, VSize client, VSize minimum) {
    int left = rect.left, top = rect.top;
    int width = std::max(rect.Width(), minimum.width);
    int height = std::max(rect.Height(), minimum.height);
    if (client.width > 0 && client.height > 0) {
        KeepInsideAxis(left, width, client.width, minimum.width);
        KeepInsideAxis(top, height, client.height, minimum.height);
    }
    return {left, top, left + width, top + height};
}

void RescaleNormalWindows(VFrameWindows windows, VSize oldClient, VSize newClient) {
    if (oldClient == newClient) return;
    for (VFrameWindow* window : windows) {
        if (window->IsMinimized() || window->IsMaximized()) continue;
        window->MoveWindow(RescaleRect(window->GetNormalRect(), oldClient, newClient));
    }
}

std::string CustomArrangementText(const VWinSnapshot& store, int index) {
    const std::string number = index == 0 ? "&1 " : "&2 ";
    const std::string key = index == 0 ? "\tF9" : "\tF10";
    return number + (store.IsEmpty() ? std::string("Custom") : store.name) + key;
}

std::vector<VRect> IconPositions(int count, VSize iconSize, VSize client) {
    std::vector<VRect> positions;
    if (count <= 0 || iconSize.width <= 0 || iconSize.height <= 0) return positions;
    const int perRow = std::max(1, client.width / iconSize.width);
    for (int i = 0; i < count; ++i) {
        const int column = i % perRow, row = i / perRow;
        const int x = column * iconSize.width;
        const int y = client.height - (row + 1) * iconSize.height;
        positions.push_back({x, y, x + iconSize.width, y + iconSize.height});
    }
    return positions;
}
