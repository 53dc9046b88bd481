// The workspace child frame's title.
#include "app/MDIChildWnd.h"

#include "framework/Document.h"

// Builds workspace window titles from the window's number, its document's title and a word for its
// view kind: window 2 of 3 on WSP1 reads "<2> WSP1:Top", a sole window just "WSP1:Top".
const char* ViewKindName(VViewKind kind) {
    switch (kind) {
    case VViewKind::Top:
        return "Top";
    case VViewKind::Front:
        return "Front";
    case VViewKind::Right:
        return "Right";
    case VViewKind::Camera:
        return "Camera";
    case VViewKind::None:
        break;
    }
    return "";
}

std::string VMDIChildWnd::FrameTitle(int number, int count) const {
    std::string title;
    if (count > 1) title = "<" + std::to_string(number) + "> ";
    return title + GetDocument().GetTitle() + ":" + ViewKindName(GetViewKind());
}
