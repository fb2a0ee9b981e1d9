// Built into every test program that draws on a real X display. Such a program reads what the
// screen shows (window shapes, stacking, pixels), which only the X platform gives: it asks for that
// platform before the shared test main would choose the headless one, so that it runs the same
// whether CTest starts it or a shell does (under xvfb-run or on a developer's display).

#include <cstdlib>

namespace {

[[maybe_unused]] const bool xPlatformChosen = [] {
    setenv("QT_QPA_PLATFORM", "xcb", 0);
    return true;
}();

} // namespace
