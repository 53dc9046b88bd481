// The numbers of every menu, key and toolbar command of the application.
#pragma once

#include <cstdint>

/// A command number. The values are the numbers the menus, keys and toolbar
/// buttons send; the status-bar prompt of a command is found by its number.
enum class VCommandId : uint16_t {
    None = 0,

    // File
    FileNew = 57600,
    FileOpen = 57601,
    FileClose = 57602,
    FileSave = 57603,
    FileSaveAs = 57604,
    FileMru1 = 57616, // the four entries of the recent-file list
    FileMru2 = 57617,
    FileMru3 = 57618,
    FileMru4 = 57619,
    AppExit = 57665,
    // Exchange with other programs (numbers of our own)
    FileImportObj = 32870,
    FileExportObj = 32871,

    // Edit
    EditUndo = 57643, // the framework's own numbers for Undo and Redo
    EditRedo = 57644,
    EditCut = 57635,
    EditCopy = 57634,
    EditPaste = 57637,
    EditJoin = 32840,
    EditDelete = 32798,
    EditSelectAll = 32823,
    EditSelectAllComponents = 32824,
    EditAddPrimitive = 32818,
    EditExtrude = 32827,
    EditLathe = 32826,
    EditUpdateClones = 32841,
    EditProperties = 32803,
    EditContents = 32832,

    // Mode
    ModeRoot = 32828,
    ModePoint = 32829,
    ModeLayer = 32830,
    ModePolygon = 32831,
    ModeSelect = 32820,
    ModeRotate = 32768,
    ModeScale = 32816,
    ModeMove = 32770,
    ModeCurvedDrag = 32819,

    // View
    ViewType = 32821,
    ViewProperties = 32800,
    ViewCenter = 32837,
    ViewCenterAll = 32838,
    ViewCenterZoom = 32835,
    ViewCenterZoomAll = 32839,
    ViewRedraw = 32793,
    ViewRedrawAll = 32801,
    ViewNotifyAll = 32822,
    ViewRender = 32794,
    ViewExportMetafile = 32842,

    // Window
    WindowNew = 57648,
    WindowPlacementBar = 32778,
    WindowToolbar = 59392,
    WindowStatusBar = 59393,
    ArrangeCustom1 = 32812,
    ArrangeCustom2 = 32813,
    ArrangeQuad = 32799,
    ArrangeRestore = 32833,
    ArrangeMinimize = 32834,
    ArrangeSnapshot1 = 32814,
    ArrangeSnapshot2 = 32815,
    WindowArrangeIcons = 57649,
    WindowNextPane = 57680,
    WindowPrevPane = 57681,

    // Material preview (numbers of our own: the preview menu has none of its own)
    PreviewSphere = 32850,
    PreviewBox = 32851,
    PreviewComplex = 32852,
    PreviewBackgroundBlack = 32853,
    PreviewBackgroundWhite = 32854,
    PreviewBackgroundGradient = 32855,

    // Help
    HelpContents = 57666,
    HelpContext = 57669, // also the number of every dialog's "Help..." button
    HelpContextCursor = 57668,
    HelpUsing = 57667,
    AppAbout = 57664,
};

/// The command's number as an integer.
constexpr int CommandNumber(VCommandId id) {
    return static_cast<int>(id);
}
