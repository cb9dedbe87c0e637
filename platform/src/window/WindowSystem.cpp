/*
 * Emulates the Win32 window and message calls the game uses on top of a WindowBackend, which is
 * SDL when the device profile asks for it and works, and headless otherwise. A single State holds
 * windows keyed by made-up handles, the registered classes, the posted-message queue and the quit
 * flag. pump turns stop requests, backend events and raise requests into queued messages. take
 * then hands out the quit message first, then the first queued match, and otherwise a made-up
 * WM_PAINT. SendMessageW calls a window's procedure directly, and each window's pixels are RGB565,
 * either its own store or a GDI bitmap shown in place.
 */
#include "platform/window/WindowSystem.h"

#include "platform/testing/HeadlessBackend.h"

#include "platform/DeviceProfile.h"
#include "platform/clock.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/threads.h"
#include "platform/window/InstanceRegistry.h"
#include "platform/window/MessageWake.h"
#include "platform/window/SdlBackend.h"
#include "platform/window/StopSignals.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <unistd.h>

namespace platform {

namespace {

// One per handle; store holds width*height RGB565 pixels, zeroed when the window is made.
struct Window
{
    std::u16string className;
    std::u16string title;
    // The procedure SendMessageW calls; SetWindowLongW can swap it.
    WNDPROC proc = nullptr;
    int width = 0;
    int height = 0;
    std::vector<uint16_t> store;
    // A bitmap shown in place (gdi::presentInPlace): the window's pixels until they are needed.
    gdi::Bitmap* inPlace = nullptr;
    // Only visible windows are presented or get a made-up WM_PAINT.
    bool visible = false;
    // Set by showing, exposing, activation and InvalidateRect; cleared only by BeginPaint or
    // DefWindowProcW's WM_PAINT.
    bool updatePending = false;
    // Bits kept for setShellState and shellState only; nothing here reads them.
    DWORD shell = 0;
};

// name owns the class-name string, and wc.lpszClassName is pointed at it, so the caller's string
// need not outlive the registration.
struct ClassEntry
{
    WNDCLASSW wc{};
    std::u16string name;
};

struct State
{
    std::unique_ptr<WindowBackend> backend;
    std::map<HWND, Window> windows;
    std::map<std::u16string, ClassEntry> classes;
    std::deque<MSG> queue;
    // Handles start here and step by 4, so their two low bits are always clear
    // (SetForegroundWindow relies on that).
    uintptr_t nextHandle = 0x10000;
    HWND active = nullptr;
    // Unlike active, a deactivation leaves this set; only activation, DestroyWindow and
    // resetForTests change it.
    HWND foreground = nullptr;
    bool quit = false;
    int quitCode = 0;
    bool presenterInstalled = false;
    std::vector<MessageBoxRecord> recordedBoxes;
    unsigned stopsTaken = 0;  // stop requests already turned into WM_CLOSE
    unsigned stopsBefore = 0; // stop requests before this run (of a test) started
};

State& state()
{
    static State* s = new State; // windows may be destroyed from static destructors
    return *s;
}

Window* find(HWND h)
{
    auto& w = state().windows;
    auto it = w.find(h);
    return it == w.end() ? nullptr : &it->second;
}

// Converts a null-terminated UTF-16 string to UTF-8; a null pointer gives an empty string.
std::string utf8(const char16_t* text)
{
    std::string out;
    if (!text)
        return out;
    for (size_t i = 0; text[i]; ++i) {
        uint32_t c = text[i];
        // A high surrogate followed by a low one becomes one code point, e.g. D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate is encoded as it stands, as
        // three bytes.
        if (c >= 0xD800 && c < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        // Byte count by range, e.g. U+00E9 gives 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The pixels the window shows: its own, or those of the bitmap it shows in place.
const uint16_t* shownPixels(const Window& w)
{
    // Reading the bitmap's bytes as 16-bit pixels holds because showsInPlace admitted only 16-bit,
    // top-down bitmaps with a pitch of width*2.
    return w.inPlace ? reinterpret_cast<const uint16_t*>(w.inPlace->storage.data())
                     : w.store.data();
}

// The bitmap shown in place becomes the window's own pixels.
void takeOwnPixels(Window& w)
{
    if (!w.inPlace)
        return;
    // The sizes match because the bitmap was admitted with the window's width, height and pitch.
    // After this, writes go to store again, not into the bitmap.
    std::memcpy(w.store.data(), w.inPlace->storage.data(), w.store.size() * 2);
    w.inPlace = nullptr;
}

// Whether the copy covers the whole window with the whole bitmap, rows without gaps.
bool showsInPlace(const Window& w, const gdi::Bitmap& source, int srcX, int srcY, int x, int y,
                  int width, int height)
{
    // Any offset, a partial rectangle, padding at row ends or another depth forces the copying
    // path.
    return source.showInPlace && source.bitsPerPixel == 16 && source.topDown &&
           source.width == w.width && source.height == w.height && source.pitch == w.width * 2 &&
           srcX == 0 && srcY == 0 && x == 0 && y == 0 && width == w.width && height == w.height;
}

// Copies a rectangle of a GDI bitmap into the window's backing store and shows it; a whole
// frame of a bitmap that allows it is shown in place, without the copy.
void presentFromBitmap(HWND window, gdi::Bitmap& source, int srcX, int srcY, int x, int y,
                       int width, int height)
{
    Window* w = find(window);
    if (!w)
        return;
    // The window keeps a pointer to the bitmap instead of a copy; bitmapDeleted and takeOwnPixels
    // drop that pointer.
    if (showsInPlace(*w, source, srcX, srcY, x, y, width, height)) {
        w->inPlace = &source;
        WindowSystem::presentBackingStore(window);
        return;
    }
    // A partial copy must land on what is shown now, so the in-place pixels become the window's
    // own first.
    takeOwnPixels(*w);
    // Rows and columns outside the window are skipped; the source is not clipped.
    for (int row = 0; row < height; ++row) {
        int dy = y + row;
        if (dy < 0 || dy >= w->height)
            continue;
        uint16_t* dst = w->store.data() + static_cast<size_t>(dy) * w->width;
        int x0 = std::max(x, 0), x1 = std::min(x + width, w->width);
        if (x0 >= x1)
            continue;
        if (source.bitsPerPixel == 16) {
            // The source column is shifted by x0 - x: with x = -3 and srcX = 0, source column 3
            // lands on window column 0.
            const uint8_t* src = source.row(srcY + row) + (srcX + x0 - x) * 2;
            std::memcpy(dst + x0, src, static_cast<size_t>(x1 - x0) * 2);
        } else {
            for (int dx = x0; dx < x1; ++dx) {
                uint32_t c = source.pixel(srcX + dx - x, srcY + row);
                // Takes the top 5, 6 and 5 bits of bits 16-23, 8-15 and 0-7 of c. For example,
                // 0xFF8040 gives 0xF800 | 0x0400 | 0x0008 = 0xFC08.
                dst[dx] = static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) |
                                                ((c >> 3) & 0x001F));
            }
        }
    }
    WindowSystem::presentBackingStore(window);
}

// Any window showing this bitmap in place copies its pixels into its own store and forgets the
// bitmap.
void bitmapDeleted(gdi::Bitmap& bitmap)
{
    for (auto& [handle, w] : state().windows)
        if (w.inPlace == &bitmap)
            takeOwnPixels(w);
}

// Installs the GDI hooks once, from the first CreateWindowExW.
void ensurePresenter()
{
    State& s = state();
    if (!s.presenterInstalled) {
        gdi::setWindowPresenter(presentFromBitmap);
        gdi::setBitmapDeletion(bitmapDeleted);
        s.presenterInstalled = true;
    }
}

void activate(HWND window, bool on)
{
    State& s = state();
    if (on) {
        // Activating the active window again sends no second WM_ACTIVATE.
        if (s.active == window)
            return;
        s.active = window;
        s.foreground = window;
        // The window is painted again on its return: a loop that blocked in GetMessageW while
        // inactive gets a message to wake on and goes back to ticking, also when the desktop
        // sends no expose with the focus.
        if (Window* w = find(window))
            w->updatePending = true;
        // Sent at once through the window procedure, not queued.
        SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0);
    } else {
        // No deactivation before the first activation, and none twice in a row.
        if (s.active != window)
            return;
        s.active = nullptr;
        SendMessageW(window, WM_ACTIVATE, WA_INACTIVE, 0);
    }
}

// Clamps to the window, so input outside it reads as its edge. With width 240, x = 300 gives 239
// and x = -5 gives 0. The max with 0 keeps clamp's low bound at or below its high one.
LPARAM packPoint(const Window& w, int x, int y)
{
    x = std::clamp(x, 0, std::max(w.width - 1, 0));
    y = std::clamp(y, 0, std::max(w.height - 1, 0));
    return MAKELPARAM(x, y);
}

// The newest message of the window still in the queue, or null.
MSG* lastQueuedFor(HWND window)
{
    auto& q = state().queue;
    for (auto it = q.rbegin(); it != q.rend(); ++it)
        if (it->hwnd == window)
            return &*it;
    return nullptr;
}

// Desktop input arrives much faster than the program takes it (one message per loop pass): a
// run of moves with the same button state keeps only its newest, and a held key's auto-repeat
// is dropped while an earlier repeat of it still waits, so a long hold cannot push its release
// seconds back.
bool coalesced(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE) {
        MSG* last = lastQueuedFor(window);
        // Only when the newest queued message of this window is a move with the same button state;
        // a click in between keeps the earlier move.
        if (last && last->message == WM_MOUSEMOVE && last->wParam == wParam) {
            last->lParam = lParam;
            return true;
        }
    } else if (message == WM_KEYDOWN && (lParam & KF_REPEAT_BIT)) {
        for (const MSG& m : state().queue)
            if (m.hwnd == window && m.message == WM_KEYDOWN && m.wParam == wParam &&
                (m.lParam & KF_REPEAT_BIT))
                return true;
    }
    return false;
}

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (coalesced(window, message, wParam, lParam))
        return;
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = 0;
    state().queue.push_back(m);
}

void translate(const NativeEvent& e)
{
    Window* w = find(e.window);
    if (!w)
        return;
    using K = NativeEvent::Kind;
    switch (e.kind) {
    case K::KeyDown:
        // A repeat count of 1, with the repeat bit for auto-repeats, so coalesced can tell them
        // apart.
        post(e.window, WM_KEYDOWN, e.virtualKey, 1 | (e.repeat ? KF_REPEAT_BIT : 0));
        break;
    case K::KeyUp:
        // Repeat count 1 with bits 30 and 31 set, the previous-state and transition bits of a
        // Win32 key-up.
        post(e.window, WM_KEYUP, e.virtualKey, static_cast<LPARAM>(1 | 0xC0000000u));
        break;
    case K::MouseDown:
        post(e.window, WM_LBUTTONDOWN, MK_LBUTTON, packPoint(*w, e.x, e.y));
        break;
    case K::MouseUp:
        post(e.window, WM_LBUTTONUP, 0, packPoint(*w, e.x, e.y));
        break;
    case K::MouseMove:
        post(e.window, WM_MOUSEMOVE, e.buttonHeld ? MK_LBUTTON : 0, packPoint(*w, e.x, e.y));
        break;
    case K::Activate:
        activate(e.window, true);
        break;
    case K::Deactivate:
        activate(e.window, false);
        break;
    // Presented again at once, even if no paint is taken, and a WM_PAINT is also made up for the
    // window.
    case K::Expose:
        WindowSystem::presentBackingStore(e.window);
        w->updatePending = true;
        break;
    case K::Close:
        post(e.window, WM_CLOSE, 0, 0);
        break;
    case K::Raise:
        WindowSystem::backend().raise(e.window);
        break;
    }
}

// A stop request (Ctrl+C, kill) closes the program's first window, as the desktop's close does,
// ahead of any input still queued. Without a window it waits for one.
void takeStopRequests()
{
    State& s = state();
    // Several requests since the last take give a single WM_CLOSE. With no window, stopsTaken
    // stays behind, so the close is queued once a window exists.
    const unsigned requests = stopRequests();
    if (requests == s.stopsTaken || s.windows.empty())
        return;
    s.stopsTaken = requests;
    MSG m{};
    // The map is ordered by handle, and handles only grow, so this is the oldest window still
    // alive.
    m.hwnd = s.windows.begin()->first;
    m.message = WM_CLOSE;
    s.queue.push_front(m);
}

void pump()
{
    // Stop requests go first, so their WM_CLOSE comes ahead of input polled in the same pass.
    takeStopRequests();
    std::vector<NativeEvent> events;
    WindowSystem::backend().poll(events);
    for (const NativeEvent& e : events)
        translate(e);
    // A raise request for a window destroyed meanwhile is dropped.
    for (HWND w : InstanceRegistry::takeRaiseRequests())
        if (find(w))
            WindowSystem::backend().raise(w);
}

// A null window matches every handle, including messages posted with a null hwnd; lo = hi = 0
// matches every message.
bool matches(const MSG& m, HWND window, UINT lo, UINT hi)
{
    if (window && m.hwnd != window)
        return false;
    if (lo == 0 && hi == 0)
        return true;
    return m.message >= lo && m.message <= hi;
}

// Takes the next message for the filter; a paint is made up only when nothing else waits.
bool take(MSG* out, HWND window, UINT lo, UINT hi, bool remove)
{
    State& s = state();
    // Quit wins over any queued message; a peek without removal leaves the flag, so the next
    // GetMessageW still ends the loop.
    if (s.quit) {
        MSG m{};
        m.message = WM_QUIT;
        m.wParam = static_cast<WPARAM>(s.quitCode);
        if (remove)
            s.quit = false;
        *out = m;
        return true;
    }
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        if (matches(*it, window, lo, hi)) {
            *out = *it;
            if (remove)
                s.queue.erase(it);
            return true;
        }
    }
    // The made-up paint is never removed: it comes back on each take until the window's
    // updatePending is cleared, with lower handles first.
    for (auto& [h, w] : s.windows) {
        if (w.visible && w.updatePending && (!window || window == h) &&
            ((lo == 0 && hi == 0) || (WM_PAINT >= lo && WM_PAINT <= hi))) {
            MSG m{};
            m.hwnd = h;
            m.message = WM_PAINT;
            *out = m;
            return true;
        }
    }
    return false;
}

} // namespace

void WindowSystem::setBackend(std::unique_ptr<WindowBackend> backend)
{
    state().backend = std::move(backend);
}

// The reference stays valid until the backend is replaced.
HeadlessBackend& WindowSystem::useHeadless()
{
    auto h = std::make_unique<HeadlessBackend>();
    HeadlessBackend& ref = *h;
    state().backend = std::move(h);
    return ref;
}

// Made on first use. When SdlBackend::create fails, the headless backend takes over, so this never
// returns without a backend.
WindowBackend& WindowSystem::backend()
{
    State& s = state();
    if (!s.backend) {
        if (DeviceProfile::current().windowBackend == WindowMode::Sdl)
            s.backend = SdlBackend::create();
        if (!s.backend)
            s.backend = std::make_unique<HeadlessBackend>();
    }
    return *s.backend;
}

void WindowSystem::setScale(int scale)
{
    // Values below 1 become 1. scaleChosen stops SdlBackend::createWindow from fitting the scale
    // to the display.
    DeviceProfile::current().scale = std::max(scale, 1);
    DeviceProfile::current().scaleChosen = true;
}

const std::vector<MessageBoxRecord>& WindowSystem::recordedMessageBoxes()
{
    return state().recordedBoxes;
}

int WindowSystem::scale()
{
    return std::max(DeviceProfile::current().scale, 1);
}

const std::vector<uint16_t>* WindowSystem::backingStore(HWND window)
{
    // Even a read-only look takes the in-place pixels into the store, so the result is always the
    // window's own vector.
    return mutableBackingStore(window);
}

std::vector<uint16_t>* WindowSystem::mutableBackingStore(HWND window)
{
    Window* w = find(window);
    if (!w)
        return nullptr;
    takeOwnPixels(*w);
    return &w->store;
}

void WindowSystem::presentBackingStore(HWND window)
{
    Window* w = find(window);
    // A hidden window, or an unknown handle, is not presented.
    if (w && w->visible)
        backend().present(window, shownPixels(*w), w->width, w->height);
}

DWORD WindowSystem::shellState(HWND window)
{
    Window* w = find(window);
    return w ? w->shell : 0;
}

void WindowSystem::setShellState(HWND window, DWORD bits)
{
    if (Window* w = find(window))
        w->shell = bits;
}

size_t WindowSystem::windowCount()
{
    return state().windows.size();
}

bool WindowSystem::stopping()
{
    // Compared with the count at the last resetForTests, not with stopsTaken, so this stays true
    // after the WM_CLOSE was queued.
    return stopRequests() != state().stopsBefore;
}

void WindowSystem::resetForTests()
{
    State& s = state();
    // Handles are copied first because DestroyWindow erases from the map being walked.
    std::vector<HWND> handles;
    for (auto& [h, w] : s.windows)
        handles.push_back(h);
    for (HWND h : handles)
        DestroyWindow(h);
    s.classes.clear();
    s.queue.clear();
    s.recordedBoxes.clear();
    s.active = s.foreground = nullptr;
    s.quit = false;
    // Requests made before the reset count neither as taken nor as stopping. nextHandle, the
    // backend and the GDI hooks are kept.
    s.stopsTaken = s.stopsBefore = stopRequests();
    clearWakes();
}

} // namespace platform

using platform::state;

WORD RegisterClassW(const WNDCLASSW* wc)
{
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& classes = state().classes;
    std::u16string name(wc->lpszClassName);
    if (classes.count(name)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    platform::ClassEntry& e = classes[name];
    e.wc = *wc;
    e.name = name;
    e.wc.lpszClassName = e.name.c_str();
    // The number is 0xC000 plus the class count after insertion, e.g. 0xC001 for the first class.
    // After an unregister, a later class can get a number already handed out.
    return static_cast<WORD>(0xC000 + classes.size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    if (!className || state().classes.erase(className) == 0) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    return TRUE;
}

HWND CreateWindowExW(DWORD, LPCWSTR className, LPCWSTR title, DWORD style, int, int, int width,
                     int height, HWND, HMENU, HINSTANCE, LPVOID)
{
    platform::State& s = state();
    auto cls = className ? s.classes.find(className) : s.classes.end();
    if (cls == s.classes.end()) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // Position, parent, menu and extended style are ignored; the size must be 1 to 4096 each way.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    platform::ensurePresenter();
    // The handle is used up even if the backend then fails.
    HWND h = reinterpret_cast<HWND>(s.nextHandle);
    s.nextHandle += 4;
    platform::Window w;
    w.className = className;
    w.title = title ? title : u"";
    w.proc = cls->second.wc.lpfnWndProc;
    w.width = width;
    w.height = height;
    w.store.assign(static_cast<size_t>(width) * height, 0);
    if (!platform::WindowSystem::backend().createWindow(h, platform::utf8(w.title.c_str()), width,
                                                        height)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    platform::InstanceRegistry::claim(h, w.className, w.title);
    s.windows.emplace(h, std::move(w));
    // Sent once the window is in the map, so its procedure can find it; visibility is set only
    // afterwards.
    SendMessageW(h, WM_CREATE, 0, 0);
    if (platform::Window* made = platform::find(h); made && (style & WS_VISIBLE)) {
        made->visible = true;
        made->updatePending = true;
    }
    // The procedure may have destroyed the window during WM_CREATE, and then the caller gets null.
    return platform::find(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND window)
{
    if (!platform::find(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Sent while the window still exists, as SendMessageW finds procedures through the map.
    // Afterwards its queued messages are dropped, and it stops being active or foreground.
    SendMessageW(window, WM_DESTROY, 0, 0);
    platform::State& s = state();
    s.windows.erase(window);
    platform::InstanceRegistry::release(window);
    platform::WindowSystem::backend().destroyWindow(window);
    s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(),
                                 [window](const MSG& m) { return m.hwnd == window; }),
                  s.queue.end());
    if (s.active == window)
        s.active = nullptr;
    if (s.foreground == window)
        s.foreground = nullptr;
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    return platform::find(window) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND window, int command)
{
    platform::Window* w = platform::find(window);
    if (!w)
        return FALSE;
    // Returns the previous visibility. Any command other than SW_HIDE shows and activates.
    bool was = w->visible;
    if (command == SW_HIDE) {
        w->visible = false;
        platform::activate(window, false);
        return was;
    }
    w->visible = true;
    w->updatePending = true;
    platform::activate(window, true);
    return was;
}

BOOL UpdateWindow(HWND window)
{
    platform::Window* w = platform::find(window);
    if (!w)
        return FALSE;
    // Calls the procedure directly, bypassing the queue, and only when a paint is pending.
    if (w->visible && w->updatePending)
        SendMessageW(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL)
{
    platform::Window* w = platform::find(window);
    if (!w)
        return FALSE;
    // Rectangle and erase flag are ignored; the whole window needs painting.
    w->updatePending = true;
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    platform::Window* w = platform::find(window);
    if (!w || !rect)
        return FALSE;
    *rect = RECT{0, 0, w->width, w->height};
    return TRUE;
}

LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value)
{
    platform::Window* w = platform::find(window);
    // Only GWL_WNDPROC is kept. The old procedure is returned so a subclass can chain to it
    // through CallWindowProcW.
    if (!w || index != GWL_WNDPROC || value == 0) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR old = reinterpret_cast<LONG_PTR>(w->proc);
    w->proc = reinterpret_cast<WNDPROC>(value);
    return old;
}

LONG_PTR GetWindowLongW(HWND window, int index)
{
    platform::Window* w = platform::find(window);
    if (!w || index != GWL_WNDPROC) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return reinterpret_cast<LONG_PTR>(w->proc);
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM, LPARAM)
{
    switch (message) {
    // Clearing the flag is what stops take from making up this paint again.
    case WM_PAINT:
        if (platform::Window* w = platform::find(window))
            w->updatePending = false;
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    default:
        return 0;
    }
}

LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(window, message, wParam, lParam) : 0;
}

BOOL GetMessageW(MSG* msg, HWND window, UINT lo, UINT hi)
{
    // -1 for a bad argument, 0 for WM_QUIT, 1 otherwise. Without a message it polls again after
    // waits of at most 50 ms.
    if (!msg)
        return -1;
    if (window && !platform::find(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    for (;;) {
        platform::pump();
        if (platform::take(msg, window, lo, hi, true))
            return msg->message == WM_QUIT ? 0 : 1;
        platform::WindowSystem::backend().wait(50);
    }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds, DWORD)
{
    // Only a wait on messages alone is handled.
    if (count != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // A backend's wait may end early (a desktop event that makes no message, a wake): the time
    // is kept here, on the program's clock.
    constexpr int64_t kSliceMillis = 1000;
    const bool forever = milliseconds == INFINITE;
    const int64_t due = platform::monotonicMillis() + milliseconds;
    for (;;) {
        platform::pump();
        MSG next;
        // Looked at, not removed: the caller still takes the message itself.
        if (platform::take(&next, nullptr, 0, 0, false))
            return WAIT_OBJECT_0;
        // For INFINITE, due is not used, and each pass waits at most a slice. For 2500 ms, the
        // waits are at most 1000, 1000 and 500, with a pump before each.
        const int64_t left = forever ? kSliceMillis : due - platform::monotonicMillis();
        if (left <= 0)
            return WAIT_TIMEOUT;
        platform::WindowSystem::backend().wait(static_cast<int>(std::min(left, kSliceMillis)));
    }
}

BOOL PeekMessageW(MSG* msg, HWND window, UINT lo, UINT hi, UINT remove)
{
    if (!msg)
        return FALSE;
    platform::pump();
    return platform::take(msg, window, lo, hi, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG*)
{
    // Keys reach the game as virtual keys only; no character messages are needed.
    return FALSE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    // Messages posted with a null window are never dispatched.
    if (!msg || !msg->hwnd)
        return 0;
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    platform::Window* w = platform::find(window);
    if (!w || !w->proc)
        return 0;
    // Synchronous; an unknown window, or one without a procedure, gets 0.
    return w->proc(window, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is accepted and queues a message only an unfiltered take will match.
    if (window && !platform::find(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    platform::post(window, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    // Not queued: take returns it ahead of everything, and a second call only replaces the code.
    state().quit = true;
    state().quitCode = exitCode;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    platform::Window* w = platform::find(window);
    if (!w || !paint)
        return nullptr;
    // The whole window is handed back as the paint rectangle, and the pending paint ends here, not
    // in EndPaint.
    w->updatePending = false;
    std::memset(paint, 0, sizeof *paint);
    paint->hdc = GetDC(window);
    paint->rcPaint = RECT{0, 0, w->width, w->height};
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (!paint)
        return FALSE;
    ReleaseDC(window, paint->hdc);
    return TRUE;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR title)
{
    // Local windows are searched first. Other instances are asked only when both class and title
    // are given.
    for (auto& [h, w] : state().windows)
        if ((!className || w.className == className) && (!title || w.title == title))
            return h;
    if (!className || !title)
        return nullptr;
    return platform::InstanceRegistry::findForeign(className, title);
}

BOOL SetForegroundWindow(HWND window)
{
    // Local handles are multiples of 4, so clearing the two low bits leaves them unchanged.
    HWND h = reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(window) & ~uintptr_t(3));
    if (platform::InstanceRegistry::isForeign(h))
        return platform::InstanceRegistry::raiseForeign(h) ? TRUE : FALSE;
    if (!platform::find(h))
        return FALSE;
    platform::WindowSystem::backend().raise(h);
    platform::activate(h, true);
    return TRUE;
}

HWND GetForegroundWindow()
{
    return state().foreground;
}

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type)
{
    std::string t = platform::utf8(text), c = platform::utf8(caption);
    // Every box is written to the error output first, whether it is recorded or shown.
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
    std::fflush(stderr);
    // A recorded box is never put on the desktop: unattended runs must not block on one.
    if (platform::DeviceProfile::current().messageBoxes == platform::MessageBoxMode::Recorded)
        state().recordedBoxes.push_back({c, t, (type & MB_ICONERROR) != 0});
    else
        platform::WindowSystem::backend().messageBox(c, t, (type & MB_ICONERROR) != 0);
    // The answer is IDOK whatever the box did.
    return IDOK;
}

HANDLE GetCurrentProcess()
{
    // The only process handle TerminateProcess accepts.
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
}

BOOL TerminateProcess(HANDLE process, UINT exitCode)
{
    if (process != GetCurrentProcess()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // _exit skips the C library's flushing, so every stream is flushed here first.
    std::fflush(nullptr);
    _exit(static_cast<int>(exitCode));
}
