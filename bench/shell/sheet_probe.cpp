// Waits until a window bearing a name shows its first sheet: the test
// open_document.sh makes, done in-process every few milliseconds, so that the
// clock stops when the sheet is there rather than up to one poll (an
// xwininfo, an import and a convert, some 90 ms) and a sleep later.
//   sheet_probe <name> <seconds>   exits 0 once the sheet shows, 1 at the limit
//   sheet_probe --counts           prints the dark and bar pixel counts once
// The counts are ImageMagick's for the same grab: Rec. 709 luma of the 8-bit
// channels at 16 bits, dark at or below half; the bar's exact colour.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

namespace {

// The region of the screen grabbed: the first sheet below the ruler.
constexpr int grab_x = 200, grab_y = 180, grab_w = 800, grab_h = 585;
// The notice bar's test region as the script's second crop takes it: that crop
// keeps the first one's page offset, so it is in screen coordinates and
// clipped to the grab.
constexpr int bar_x = 250, bar_y = 180, bar_w = 300, bar_h = 110;
constexpr unsigned long bar_colour = 0x2b579a;
constexpr long dark_needed = 100, bar_allowed = 40;

int ignore_errors(Display*, XErrorEvent*) {
    return 0;
}

bool name_holds(Display* display, Window window, Atom net_name, Atom utf8,
                std::string_view wanted) {
    auto holds = [&](Atom property, Atom type) {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual, &format,
                               &count, &after, &data) != Success)
            return false;
        const bool found = data && format == 8 &&
                           std::string_view(reinterpret_cast<char*>(data), count).find(wanted) !=
                               std::string_view::npos;
        if (data) XFree(data);
        return found;
    };
    return holds(net_name, utf8) || holds(XA_WM_NAME, AnyPropertyType);
}

/** Whether a window in the tree under `window` bears the name; the depth is bounded. */
bool has_window(Display* display, Window window, Atom net_name, Atom utf8, std::string_view wanted,
                int depth) {
    if (name_holds(display, window, net_name, utf8, wanted)) return true;
    if (depth == 0) return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = has_window(display, children[i], net_name, utf8, wanted, depth - 1);
    if (children) XFree(children);
    return found;
}

struct Counts {
    long dark = 0, bar = 0;
};

Counts count_pixels(Display* display) {
    Counts counts;
    XImage* image = XGetImage(display, DefaultRootWindow(display), grab_x, grab_y, grab_w, grab_h,
                              AllPlanes, ZPixmap);
    if (!image) return counts;
    // Xvfb's 24-bit screens hold a pixel in 32 bits, read without a call each.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                        image->red_mask == 0xff0000 && image->blue_mask == 0xff;
    for (int y = 0; y < grab_h; ++y)
        for (int x = 0; x < grab_w; ++x) {
            const unsigned long pixel = (direct ? reinterpret_cast<const std::uint32_t*>(
                                                      image->data + y * image->bytes_per_line)[x]
                                                : XGetPixel(image, x, y)) &
                                        0xffffff;
            const double r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
            const long luma =
                static_cast<long>((0.212656 * r + 0.715158 * g + 0.072186 * b) * 257.0 + 0.5);
            if (luma <= 32767) ++counts.dark;
            const int sx = grab_x + x, sy = grab_y + y;
            if (sx >= bar_x && sx < bar_x + bar_w && sy >= bar_y && sy < bar_y + bar_h &&
                pixel == bar_colour)
                ++counts.bar;
        }
    XDestroyImage(image);
    return counts;
}

} // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("sheet_probe: no display\n", stderr);
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    if (argc == 2 && std::strcmp(argv[1], "--counts") == 0) {
        const Counts counts = count_pixels(display);
        std::printf("%ld %ld\n", counts.dark, counts.bar);
        return 0;
    }
    if (argc != 3) {
        std::fputs("usage: sheet_probe <window name> <seconds> | --counts\n", stderr);
        return 2;
    }
    const std::string wanted = argv[1];
    const Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const auto limit =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(std::atof(argv[2]));
    while (std::chrono::steady_clock::now() < limit) {
        if (has_window(display, DefaultRootWindow(display), net_name, utf8, wanted, 8)) {
            const Counts counts = count_pixels(display);
            if (counts.dark > dark_needed && counts.bar < bar_allowed) return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return 1;
}
