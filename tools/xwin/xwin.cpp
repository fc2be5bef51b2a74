// xwin: finds a top-level X window by its title, asks it to close the way a
// window manager's close button does, and takes screenshots of the screen.
//
//   xwin wait TITLE SECONDS [PID]  exits 0 once a window with that title exists
//   xwin close TITLE [PID]         sends it a WM_DELETE_WINDOW request
//   xwin shot FILE.png             writes the whole screen as a PNG
//   xwin pixel X Y                 prints the screen pixel's "R G B"
//   xwin region FILE.png X Y W H [R G B TOL]
//                                  prints what a rectangle of a screenshot
//                                  holds: "mean R G B colours N near M of T",
//                                  N its distinct colours, M of its T pixels
//                                  within TOL of R G B on every channel
// With a PID, only a window of that process (_NET_WM_PID) counts.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace
{
long xWantedPid = 0;

// Windows come and go while the tree is walked (another program closing its
// window on the shared server): a request about a window that has just gone
// fails with BadWindow, which must not end the search (Xlib's default
// handler exits).
int IgnoreGoneWindows(Display*, XErrorEvent* error)
{
    if(error->error_code == BadWindow) return 0;
    fprintf(stderr, "xwin: X error %d\n", error->error_code);
    return 0;
}

long WindowPid(Display* display, Window window)
{
    Atom property = XInternAtom(display, "_NET_WM_PID", True);
    if(property == None) return 0;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = 0;
    if(XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
           Success &&
       data && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if(data) XFree(data);
    return pid;
}

bool TitleMatches(Display* display, Window window, const char* title)
{
    if(xWantedPid && WindowPid(display, window) != xWantedPid) return false;
    char* name = nullptr;
    bool match = false;
    if(XFetchName(display, window, &name) && name)
    {
        match = strcmp(name, title) == 0;
        XFree(name);
        return match;
    }
    // Toolkits that name their windows in UTF-8 only (_NET_WM_NAME).
    Atom property = XInternAtom(display, "_NET_WM_NAME", True);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", True);
    if(property == None || utf8 == None) return false;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if(XGetWindowProperty(display, window, property, 0, 256, False, utf8, &type, &format, &count, &after, &data) ==
           Success &&
       data)
        match = std::string(reinterpret_cast<char*>(data), count) == title;
    if(data) XFree(data);
    return match;
}

Window FindWindow(Display* display, Window root, const char* title)
{
    if(TitleMatches(display, root, title)) return root;
    Window parent, rootReturn, *children = nullptr;
    unsigned count = 0;
    if(!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return 0;
    Window found = 0;
    for(unsigned i = 0; i < count && !found; i++) found = FindWindow(display, children[i], title);
    if(children) XFree(children);
    return found;
}

int Wait(Display* display, const char* title, double seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while(std::chrono::steady_clock::now() < deadline)
    {
        if(FindWindow(display, DefaultRootWindow(display), title)) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    fprintf(stderr, "xwin: no window titled \"%s\" after %.1f s\n", title, seconds);
    return 1;
}

int Close(Display* display, const char* title)
{
    Window window = FindWindow(display, DefaultRootWindow(display), title);
    if(!window)
    {
        fprintf(stderr, "xwin: no window titled \"%s\"\n", title);
        return 1;
    }
    XEvent event;
    memset(&event, 0, sizeof(event));
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    return 0;
}

int Pixel(Display* display, int x, int y)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if(!image)
    {
        fprintf(stderr, "xwin: cannot read the screen at %i,%i\n", x, y);
        return 1;
    }
    unsigned long pixel = XGetPixel(image, 0, 0);
    printf("%lu %lu %lu\n", (pixel & image->red_mask) >> 16, (pixel & image->green_mask) >> 8,
           pixel & image->blue_mask);
    XDestroyImage(image);
    return 0;
}

// Statistics of a rectangle of a PNG, clipped to the image.
int RegionStats(char** argv, int argc)
{
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(argv[2], &width, &height, &channels, 3);
    if(!pixels)
    {
        fprintf(stderr, "xwin: cannot read %s\n", argv[2]);
        return 1;
    }
    int x0 = atoi(argv[3]), y0 = atoi(argv[4]);
    int x1 = x0 + atoi(argv[5]), y1 = y0 + atoi(argv[6]);
    if(x0 < 0) x0 = 0;
    if(y0 < 0) y0 = 0;
    if(x1 > width) x1 = width;
    if(y1 > height) y1 = height;
    bool wantNear = argc >= 11;
    int near[3] = {0, 0, 0}, tolerance = 0;
    if(wantNear)
    {
        for(int i = 0; i < 3; i++) near[i] = atoi(argv[7 + i]);
        tolerance = atoi(argv[10]);
    }
    double sum[3] = {0, 0, 0};
    long total = 0, nearCount = 0;
    std::unordered_set<unsigned> colours;
    for(int y = y0; y < y1; y++)
        for(int x = x0; x < x1; x++)
        {
            const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            bool close = true;
            for(int i = 0; i < 3; i++)
            {
                sum[i] += p[i];
                if(abs(p[i] - near[i]) > tolerance) close = false;
            }
            if(wantNear && close) nearCount++;
            colours.insert((unsigned)p[0] << 16 | (unsigned)p[1] << 8 | p[2]);
            total++;
        }
    stbi_image_free(pixels);
    if(total == 0)
    {
        fprintf(stderr, "xwin: the rectangle lies outside the %ix%i image\n", width, height);
        return 1;
    }
    printf("mean %.0f %.0f %.0f colours %zu near %ld of %ld\n", sum[0] / total, sum[1] / total, sum[2] / total,
           colours.size(), nearCount, total);
    return 0;
}

int Shot(Display* display, const char* path)
{
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if(!image)
    {
        fprintf(stderr, "xwin: cannot read the screen\n");
        return 1;
    }
    std::vector<unsigned char> rgb(static_cast<size_t>(attributes.width) * attributes.height * 3);
    for(int y = 0; y < attributes.height; y++)
        for(int x = 0; x < attributes.width; x++)
        {
            unsigned long pixel = XGetPixel(image, x, y);
            unsigned char* out = &rgb[(static_cast<size_t>(y) * attributes.width + x) * 3];
            out[0] = static_cast<unsigned char>((pixel & image->red_mask) >> 16);
            out[1] = static_cast<unsigned char>((pixel & image->green_mask) >> 8);
            out[2] = static_cast<unsigned char>(pixel & image->blue_mask);
        }
    XDestroyImage(image);
    if(!stbi_write_png(path, attributes.width, attributes.height, 3, rgb.data(), attributes.width * 3))
    {
        fprintf(stderr, "xwin: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
}

int main(int argc, char** argv)
{
    if(argc < 3)
    {
        fprintf(stderr, "usage: xwin wait TITLE SECONDS | close TITLE | shot FILE.png | pixel X Y | "
                        "region FILE.png X Y W H [R G B TOL]\n");
        return 2;
    }
    // Reads a file, not the screen: no display needed.
    if(std::string(argv[1]) == "region") return argc >= 7 ? RegionStats(argv, argc) : 2;
    Display* display = XOpenDisplay(nullptr);
    if(!display)
    {
        fprintf(stderr, "xwin: cannot open the X display\n");
        return 1;
    }
    XSetErrorHandler(&IgnoreGoneWindows);
    std::string command = argv[1];
    int result = 2;
    if(command == "wait" && argc >= 4)
    {
        if(argc >= 5) xWantedPid = atol(argv[4]);
        result = Wait(display, argv[2], atof(argv[3]));
    }
    else if(command == "close")
    {
        if(argc >= 4) xWantedPid = atol(argv[3]);
        result = Close(display, argv[2]);
    }
    else if(command == "shot") result = Shot(display, argv[2]);
    else if(command == "pixel" && argc >= 4) result = Pixel(display, atoi(argv[2]), atoi(argv[3]));
    XCloseDisplay(display);
    return result;
}
