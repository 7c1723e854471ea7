#include "messagewindow.h"

// Xlib's names clash with Win32's, so this file stays apart from the
// declarations the rest of the backend answers.
#include "x11errors.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace linuxhost {

namespace {

constexpr int Margin = 12;
constexpr int ButtonPadding = 6;
constexpr int MinButtonWidth = 75;
constexpr int LineCharacters = 64;  // the widest line, in the font's widest characters
const char ButtonText[] = "OK";

int textWidth(XFontStruct* font, const std::string& text)
{
    return XTextWidth(font, text.data(), static_cast<int>(text.size()));
}

// The paragraphs of `text` broken into lines no wider than `width`; a word
// that is wider on its own (a long path) is broken where it reaches it.
std::vector<std::string> wrap(XFontStruct* font, const std::string& text, int width)
{
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    for (std::string paragraph; std::getline(paragraphs, paragraph);) {
        std::istringstream words(paragraph);
        std::string line;
        for (std::string word; words >> word;) {
            const std::string longer = line.empty() ? word : line + ' ' + word;
            if (textWidth(font, longer) <= width) {
                line = longer;
                continue;
            }
            if (!line.empty())
                lines.push_back(line);
            line = word;
            while (line.size() > 1 && textWidth(font, line) > width) {
                size_t fits = line.size() - 1;
                while (fits > 1 && textWidth(font, line.substr(0, fits)) > width)
                    --fits;
                lines.push_back(line.substr(0, fits));
                line.erase(0, fits);
            }
        }
        lines.push_back(line);
    }
    return lines;
}

class MessageWindow {
public:
    MessageWindow(Display* display, XFontStruct* font, const char* title, const char* text);
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    // Handles the window's events until the user has closed it.
    void run();

private:
    void layOut(const char* text);
    void create(const char* title);
    void draw();
    bool onButton(int x, int y) const;
    bool closes(const XEvent& event) const;

    Display* display;
    GC gc;
    XFontStruct* font;
    std::vector<std::string> lines;
    int lineHeight = 0;
    int width = 0;
    int height = 0;
    XRectangle button{};
    Window window = 0;
    Atom deleteWindow = 0;
};

MessageWindow::MessageWindow(Display* display, XFontStruct* font, const char* title, const char* text)
    : display(display), gc(DefaultGC(display, DefaultScreen(display))), font(font)
{
    layOut(text);
    create(title);
}

MessageWindow::~MessageWindow()
{
    if (window != 0)
        XDestroyWindow(display, window);
}

void MessageWindow::layOut(const char* text)
{
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int widest = std::min(LineCharacters * font->max_bounds.width, std::max(screenWidth - 2 * Margin, 1));
    lines = wrap(font, text, widest);
    lineHeight = font->ascent + font->descent;
    const int buttonWidth = std::max(MinButtonWidth, textWidth(font, ButtonText) + 2 * ButtonPadding);
    const int buttonHeight = lineHeight + 2 * ButtonPadding;
    int textWidest = buttonWidth;
    for (const std::string& line : lines)
        textWidest = std::max(textWidest, textWidth(font, line));
    width = textWidest + 2 * Margin;
    height = Margin + static_cast<int>(lines.size()) * lineHeight + Margin + buttonHeight + Margin;
    button = XRectangle{static_cast<short>((width - buttonWidth) / 2), static_cast<short>(height - Margin - buttonHeight),
                        static_cast<unsigned short>(buttonWidth), static_cast<unsigned short>(buttonHeight)};
}

// A fixed-size dialog window in the middle of the screen, which the window
// manager's close box asks to close.
void MessageWindow::create(const char* title)
{
    const int screen = DefaultScreen(display);
    const int x = std::max((DisplayWidth(display, screen) - width) / 2, 0);
    const int y = std::max((DisplayHeight(display, screen) - height) / 2, 0);
    window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 1, BlackPixel(display, screen),
                                 WhitePixel(display, screen));
    XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonReleaseMask);

    XSizeHints size{};
    size.flags = PPosition | PMinSize | PMaxSize;
    size.x = x;
    size.y = y;
    size.min_width = size.max_width = width;
    size.min_height = size.max_height = height;
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    char name[] = "padOstrakin";
    XClassHint windowClass{name, name};
    XTextProperty titleText{};
    char* titles[] = {const_cast<char*>(title)};
    XStringListToTextProperty(titles, 1, &titleText);
    XSetWMProperties(display, window, &titleText, &titleText, nullptr, 0, &size, &hints, &windowClass);
    XFree(titleText.value);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
    const Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&dialogType), 1);
    deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XMapRaised(display, window);
}

void MessageWindow::draw()
{
    XClearWindow(display, window);
    for (size_t i = 0; i < lines.size(); ++i) {
        XDrawString(display, window, gc, Margin, Margin + font->ascent + static_cast<int>(i) * lineHeight,
                    lines[i].data(), static_cast<int>(lines[i].size()));
    }
    XDrawRectangle(display, window, gc, button.x, button.y, button.width - 1u, button.height - 1u);
    const int textX = button.x + (button.width - textWidth(font, ButtonText)) / 2;
    XDrawString(display, window, gc, textX, button.y + ButtonPadding + font->ascent, ButtonText,
                static_cast<int>(std::strlen(ButtonText)));
}

bool MessageWindow::onButton(int x, int y) const
{
    return x >= button.x && x < button.x + button.width && y >= button.y && y < button.y + button.height;
}

bool MessageWindow::closes(const XEvent& event) const
{
    switch (event.type) {
    case KeyPress: {
        const KeySym key = XLookupKeysym(const_cast<XKeyEvent*>(&event.xkey), 0);
        return key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space;
    }
    case ButtonRelease:
        return event.xbutton.button == Button1 && onButton(event.xbutton.x, event.xbutton.y);
    case ClientMessage:
        return event.xclient.format == 32 && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow;
    default:
        return false;
    }
}

void MessageWindow::run()
{
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0)
            draw();
        else if (closes(event))
            return;
    }
}

}  // namespace

bool showMessageWindow(const char* title, const char* text)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    dropErrorsOf(display);
    // The font the server gives every new graphics context.
    XFontStruct* font = XQueryFont(display, XGContextFromGC(DefaultGC(display, DefaultScreen(display))));
    if (font != nullptr) {
        MessageWindow window(display, font, title, text);
        window.run();
        XFreeFontInfo(nullptr, font, 1);
    }
    XCloseDisplay(display);
    return font != nullptr;
}

}  // namespace linuxhost
