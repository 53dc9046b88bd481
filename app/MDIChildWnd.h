// VMDIChildWnd: the child frame of workspace views, titled with the view kind.
#pragma once

#include "framework/qt/ChildFrame.h"

/// Differs from the standard child frame only in its title: "<n> " first when
/// the workspace has several windows, then the document title, ":" and the
/// view kind ("Top", "Front", "Right" or "Camera").
class VMDIChildWnd : public VChildFrame {
    Q_OBJECT
public:
    using VChildFrame::VChildFrame;
    std::string FrameTitle(int number, int count) const override;
};

/// The name of a view kind in titles ("Top" ...; empty for None).
const char* ViewKindName(VViewKind kind);
