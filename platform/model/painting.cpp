#include "model/painting.h"

#include "model/desktop.h"
#include "model/nocase.h"

namespace model {

namespace {

// The device context of the drawing under way; drawing calls on any other
// draw nothing.
struct DeviceContext {
    std::vector<Paint> drawn;
};
DeviceContext* drawing = nullptr;

// A system brush is its colour index.
HBRUSH brushOf(int index) { return reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(index) + 1); }
int indexOf(HBRUSH brush) { return static_cast<int>(reinterpret_cast<uintptr_t>(brush)) - 1; }

bool isOwnerDrawn(const Window& control)
{
    return equalNoCase(control.className, "Static") && (control.style & SS_TYPEMASK) == SS_OWNERDRAW;
}

int record(HDC dc, const RECT* rect, HBRUSH brush, bool frame)
{
    if (drawing == nullptr || reinterpret_cast<DeviceContext*>(dc) != drawing || rect == nullptr || brush == nullptr)
        return 0;
    drawing->drawn.push_back(Paint{*rect, indexOf(brush), frame});
    return 1;
}

}  // namespace

uint32_t systemColor(int index)
{
    switch (index) {
    case COLOR_WINDOW:
        return 0xFFFFFF;
    case COLOR_HIGHLIGHT:
        return 0x000080;
    case COLOR_BTNFACE:
        return 0xC0C0C0;
    case COLOR_BTNSHADOW:
    case COLOR_GRAYTEXT:
        return 0x808080;
    default:
        return 0x000000;
    }
}

std::vector<Paint> paint(HWND control)
{
    Desktop& screen = desktop();
    const Window* item = screen.window(control);
    if (item == nullptr || item->parent == nullptr || !isOwnerDrawn(*item) || drawing != nullptr)
        return {};
    DeviceContext context;
    DRAWITEMSTRUCT request{};
    request.CtlType = ODT_STATIC;
    request.CtlID = static_cast<UINT>(item->id);
    request.itemAction = ODA_DRAWENTIRE;
    request.hwndItem = control;
    request.hDC = reinterpret_cast<HDC>(&context);
    request.rcItem = RECT{0, 0, item->screen.right - item->screen.left, item->screen.bottom - item->screen.top};
    drawing = &context;
    screen.send(item->parent, WM_DRAWITEM, static_cast<WPARAM>(item->id), reinterpret_cast<LPARAM>(&request));
    drawing = nullptr;
    return context.drawn;
}

}  // namespace model

extern "C" {

HBRUSH WINAPI GetSysColorBrush(int index) { return model::brushOf(index); }

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) { return model::record(dc, rect, brush, false); }

int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush) { return model::record(dc, rect, brush, true); }

}
