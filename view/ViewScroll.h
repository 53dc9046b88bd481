// Scrolling a workspace view: the scroll-bar codes and where each one moves the centre.
#pragma once

#include <optional>

/// The codes of a scroll-bar message.
enum ScrollCode : int {
    kScrollLineUp = 0, // line left on the horizontal bar
    kScrollLineDown = 1,
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4, // the scroll box was released at a position
    kScrollThumbTrack = 5,    // the scroll box is being dragged
    kScrollTop = 6,           // left end
    kScrollBottom = 7,        // right end
};

/// The centre coordinate a scroll code asks for, before clamping: lines are a
/// tenth of the view width, pages half of it, the ends half the world width.
/// Codes 8 and above ask for nothing.
std::optional<int> ScrollTarget(int code, int thumbPosition, int current, int viewWidth,
                                int worldWidth);
