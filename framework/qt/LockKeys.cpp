// Lock-key indicators through the X keyboard extension, loaded when the X server is in use.
#include "framework/qt/LockKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <dlfcn.h>

namespace {
// The two X library calls used, resolved at run time so that the program needs
// no X development files and runs unchanged on other platforms.
using InternAtomFn = unsigned long (*)(void* display, const char* name, int onlyIfExists);
using GetNamedIndicatorFn = int (*)(void* display, unsigned long atom, int* index, int* state,
                                    void* map, int* real);
// Indexed by the numeric value of Key, so the order must stay Caps, Num, Scroll, the same as in
// toggled: Key::Num is 1 and picks "Num Lock".
const char* const kIndicatorNames[] = {"Caps Lock", "Num Lock", "Scroll Lock"};
} // namespace

// Off X11 the native interface is null, so display and library stay null and IsOn relies on the
// counted presses alone.
VLockKeys::VLockKeys(QObject* parent) : QObject(parent) {
    if (auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        display = x11->display();
        if (display) library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    }
    if (qGuiApp) qGuiApp->installEventFilter(this);
}

VLockKeys::~VLockKeys() {
    // Only the library handle is released; the display connection belongs to Qt and must not be
    // closed here.
    if (library) dlclose(library);
}

// Writes on only when it returns true; after false the caller needs its own answer.
bool VLockKeys::QueryServer(Key key, bool& on) const {
    if (!library || !display) return false;
    auto internAtom = reinterpret_cast<InternAtomFn>(dlsym(library, "XInternAtom"));
    auto getIndicator =
        reinterpret_cast<GetNamedIndicatorFn>(dlsym(library, "XkbGetNamedIndicator"));
    if (!internAtom || !getIndicator) return false;
    unsigned long atom = internAtom(display, kIndicatorNames[static_cast<int>(key)], 0);
    int state = 0;
    // The null arguments are results that are not wanted: the indicator's index, its map and
    // whether it is real.
    if (!atom || !getIndicator(display, atom, nullptr, &state, nullptr, nullptr)) return false;
    on = state != 0;
    return true;
}

bool VLockKeys::IsOn(Key key) const {
    bool on = false;
    if (QueryServer(key, on)) return on;
    return toggled[static_cast<int>(key)];
}

bool VLockKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // An application filter can see one key press several times, first for the window and then
        // for widgets inside it. Counting only the focus window's copy, and no auto-repeats, flips
        // the state once for each press.
        if (!key->isAutoRepeat() &&
            watched == static_cast<QObject*>(QGuiApplication::focusWindow())) {
            if (key->key() == Qt::Key_CapsLock) toggled[0] = !toggled[0];
            if (key->key() == Qt::Key_NumLock) toggled[1] = !toggled[1];
            if (key->key() == Qt::Key_ScrollLock) toggled[2] = !toggled[2];
        }
    }
    return QObject::eventFilter(watched, event);
}
