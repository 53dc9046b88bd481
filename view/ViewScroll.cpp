// Scrolling a workspace view.
#include "view/ViewScroll.h"

// Turns a scroll code into a centre that the caller still has to clamp. The divisions truncate: a
// view width of 200 gives steps of 20 and 100, while one of 9 gives line steps of 0.
std::optional<int> ScrollTarget(int code, int thumbPosition, int current, int viewWidth,
                                int worldWidth) {
    switch (code) {
    case kScrollLineUp:
        return current - viewWidth / 10;
    case kScrollLineDown:
        return current + viewWidth / 10;
    case kScrollPageUp:
        return current - viewWidth / 2;
    case kScrollPageDown:
        return current + viewWidth / 2;
    case kScrollThumbPosition:
    case kScrollThumbTrack:
        return thumbPosition;
    case kScrollTop:
        return -(worldWidth / 2);
    case kScrollBottom:
        return worldWidth / 2;
    default:
        return std::nullopt;
    }
}
