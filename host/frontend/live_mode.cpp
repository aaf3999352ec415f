#include "frontend/live_mode.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "frontend/reports.h"
#include "identifiers.h"
#include "program/flight.h"
#include "program/panel.h"
#include "program/panel_opening.h"
#include "program/panel_run.h"
#include "program/presets.h"
#include "program/vocabulary.h"
#include "simulator/system_text.h"

namespace panelhost {

namespace {

void say(const std::string& text)
{
    std::printf("live: %s\n", text.c_str());
    std::fflush(stdout);
}

// What the window shows and where the mouse went. One live window runs in
// a process; its window routine finds the session here.
struct Session {
    OpenedPanel opened;  // its host and started panel
    Panel* panel = nullptr;
    HWND window = nullptr;
    HWND tooltip = nullptr;
    bool verbose = false;
    const Image* picture = nullptr;  // the panel's, as last brought up to date
    // The part of the panel the window's inside shows: all of it, unless
    // the screen has less room, when the window scrolls over it.
    int view_width = 0, view_height = 0;
    int scroll_x = 0, scroll_y = 0;           // the panel's pixel at the inside's top-left corner
    const PanelPlacement* pressed = nullptr;  // the gauge that has the mouse from press to release
    std::uint32_t shown_help_id = 0;
    std::int32_t shown_cursor = -1;
    std::string tooltip_text;
    std::string fault;                    // the first fault the panel cannot go on from: the window closes with it
    std::size_t failures_shown = 0;       // the gauges stopped for a fault, as the title says them
    RunSettings run;                      // the rate, whether it flies, the variables held
    std::optional<FrameStepper> stepper;  // made once the panel has started
    std::vector<std::string> snapshots;   // none: a live window has no scenario
    double frame_seconds = 0;
    long long frames = 0;
    std::string phase;
    std::string title;               // the window's title before who holds the levers
    std::string holders;             // who holds the levers, as the title says it
    int holders_taken = -1;          // of how many levers taken over holders says it
    double close_after = 0;          // seconds of panel time; 0 runs until the window is closed
    std::vector<double> frame_work;  // each frame's update, draw and paint, in seconds
    double next_due = 0;             // when the next frame is due, on now_seconds()
    long long late_frames = 0;       // frames that started a whole slot or more after they were due
    double first_tick_frame = 0;     // when the timer ran its first frame, and its last
    double last_tick_frame = 0;
    long long tick_frames = 0;
    // The rectangles a frame drew again, made into one region; kept for
    // the whole run.
    HRGN changed = CreateRectRgn(0, 0, 0, 0);
    HRGN one_changed = CreateRectRgn(0, 0, 0, 0);
    ~Session()
    {
        DeleteObject(changed);
        DeleteObject(one_changed);
    }
};

Session* session = nullptr;

void note(const std::string& text)
{
    if (session->verbose) say(text);
}

void show_title()
{
    std::string text = session->title;
    if (!session->holders.empty()) text += " - " + session->holders;
    const std::vector<std::string>& failures = session->panel->failures();
    for (std::size_t i = 0; i < session->failures_shown; ++i) text += (i ? "; " : " - stopped: ") + failures[i];
    SetWindowTextW(session->window, to_wide(text).c_str());
}

// A gauge stopped for a fault, drawn crossed out by the panel: said, and
// named with why in the window's title, while the others go on.
void show_failures()
{
    const std::vector<std::string>& failures = session->panel->failures();
    if (failures.size() == session->failures_shown) return;
    for (std::size_t i = session->failures_shown; i < failures.size(); ++i)
        say("stopped " + failures[i] + "; the other gauges go on");
    session->failures_shown = failures.size();
    show_title();
}

// Runs the host's part of a window message; a fault the panel does not
// stop a gauge for closes the window, since no exception may cross the
// system's code.
template <typename Work>
void guarded(Work work)
{
    if (!session->fault.empty()) return;
    try {
        work();
    } catch (const std::exception& error) {  // a HostError, or the panel's own
        session->fault = error.what();
        DestroyWindow(session->window);
        return;
    }
    show_failures();
}

// Who moves the levers in the default flight: the pilot, until the user
// drags one, which the pilot then leaves where the user put it.
std::string lever_holders(const Flight& flight)
{
    const std::vector<std::string> taken = flight.levers_taken_over();
    if (taken.empty()) return "the pilot holds the levers";
    if (taken.size() == 6) return "you hold every lever";
    std::string text = "you hold";
    for (std::size_t i = 0; i < taken.size(); ++i) text += (i ? ", " : " ") + taken[i];
    return text + "; the pilot the others";
}

void show_lever_holders()
{
    const Flight& flight = *session->stepper->flight();
    const int taken = flight.levers_taken_count();
    if (taken == session->holders_taken) return;
    session->holders_taken = taken;
    const std::string holders = lever_holders(flight);
    if (holders == session->holders) return;
    session->holders = holders;
    show_title();
    say(holders);
}

void next_frame()
{
    const double start = now_seconds();
    session->stepper->step(session->frames, session->snapshots);
    if (session->stepper->flight()) {
        const double time = session->stepper->time_of(session->frames);
        const std::string phase = Flight::phase(time);
        if (phase != session->phase) {
            session->phase = phase;
            char at[32];
            std::snprintf(at, sizeof at, "%.1f s", time);
            say(std::string("flight at ") + at + ": " + phase);
        }
        show_lever_holders();
    }
    ++session->frames;
    session->picture = &session->panel->picture();
    session->frame_work.push_back(now_seconds() - start);
    // Only what was drawn again goes to the screen, said to the system in
    // one call (each call is a request to Wine's server).
    if (!session->panel->changed().empty()) {
        SetRectRgn(session->changed, 0, 0, 0, 0);
        for (const Rect& changed : session->panel->changed()) {
            SetRectRgn(session->one_changed, changed.left, changed.top, changed.right, changed.bottom);
            CombineRgn(session->changed, session->changed, session->one_changed, RGN_OR);
        }
        OffsetRgn(session->changed, -session->scroll_x, -session->scroll_y);
        InvalidateRgn(session->window, session->changed, FALSE);
    }
    if (session->close_after > 0 && double(session->frames) * session->frame_seconds >= session->close_after)
        DestroyWindow(session->window);
}

// The timer ticks a few times a slot; a frame runs when it is due, so that
// the panel keeps its rate whatever the timer's own granularity. A panel
// that fell a slot or more behind starts again from now rather than rushing
// the frames it missed.
void tick()
{
    const double now = now_seconds();
    if (now < session->next_due) return;
    if (now - session->next_due >= session->frame_seconds) {
        ++session->late_frames;
        session->next_due = now;
    }
    session->next_due += session->frame_seconds;
    if (session->tick_frames++ == 0) session->first_tick_frame = now;
    session->last_tick_frame = now;
    next_frame();
}

void paint()
{
    const double start = now_seconds();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(session->window, &paint);
    // The rectangle to paint, its rows handed over as a picture of their own.
    if (session->picture) {
        const Image& picture = *session->picture;
        const int sx = session->scroll_x, sy = session->scroll_y;
        const Rect area = intersection({int(paint.rcPaint.left) + sx,
                                        int(paint.rcPaint.top) + sy,
                                        int(paint.rcPaint.right) + sx,
                                        int(paint.rcPaint.bottom) + sy},
                                       whole(picture));
        if (!area.empty()) {
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = picture.width;
            info.bmiHeader.biHeight = -area.height();  // top-down rows
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            SetDIBitsToDevice(dc,
                              area.left - sx,
                              area.top - sy,
                              DWORD(area.width()),
                              DWORD(area.height()),
                              area.left,
                              0,
                              0,
                              UINT(area.height()),
                              picture.pixels.data() + std::size_t(area.top) * picture.width,
                              &info,
                              DIB_RGB_COLORS);
        }
    }
    // The frame's time counts its painting on the screen too.
    if (!session->frame_work.empty()) session->frame_work.back() += now_seconds() - start;
    EndPaint(session->window, &paint);
}

// The tooltip of the area under the pointer at (px, py) of the window's
// inside, in a small window of its own just below it, kept inside. (A child
// window: Wine without a window manager leaves a pop-up unpainted.)
void show_tooltip(std::uint32_t help_id, int px, int py)
{
    auto place = [&](int width, int height, UINT flags) {
        const int x = std::max(0, std::min(px + 12, session->view_width - width));
        const int y = py + 20 + height <= session->view_height ? py + 20 : std::max(0, py - 4 - height);
        SetWindowPos(session->tooltip, HWND_TOP, x, y, width, height, flags | SWP_NOACTIVATE);
    };
    if (help_id == session->shown_help_id) {
        if (help_id) {
            RECT box;
            GetWindowRect(session->tooltip, &box);
            place(box.right - box.left, box.bottom - box.top, 0);
        }
        return;
    }
    session->shown_help_id = help_id;
    if (help_id == 0) {
        ShowWindow(session->tooltip, SW_HIDE);
        note("tooltip hidden");
        return;
    }
    const char* text = tooltip_text(help_id);
    session->tooltip_text = text ? text : "tooltip " + std::to_string(help_id);
    const std::wstring wide = to_wide(session->tooltip_text);
    HDC dc = GetDC(session->tooltip);
    HGDIOBJ font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
    SelectObject(dc, font);
    ReleaseDC(session->tooltip, dc);
    place(size.cx + 10, size.cy + 6, SWP_SHOWWINDOW);
    RedrawWindow(session->tooltip, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    note("tooltip \"" + session->tooltip_text + "\"");
}

LRESULT CALLBACK tooltip_routine(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCHITTEST) return HTTRANSPARENT;  // the mouse goes through to the panel
    if (message != WM_PAINT) return DefWindowProcW(window, message, wparam, lparam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT box;
    GetClientRect(window, &box);
    FillRect(dc, &box, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(dc, &box, GetSysColorBrush(COLOR_INFOTEXT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    HGDIOBJ font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const std::wstring text = to_wide(session->tooltip_text);
    InflateRect(&box, -5, -3);
    DrawTextW(dc, text.c_str(), int(text.size()), &box, DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, font);
    EndPaint(window, &paint);
    return 0;
}

// What lies under a point of the window: its cursor and tooltip. A gauge
// stopped for a fault offers neither: nothing of it answers any more.
MouseHit hit_at(int x, int y)
{
    int gauge_x = 0, gauge_y = 0;
    const PanelPlacement* placement = session->panel->gauge_at(x, y, gauge_x, gauge_y);
    return placement && !placement->gauge->failed() ? placement->gauge->hit_test(gauge_x, gauge_y) : MouseHit{};
}

void set_cursor(std::int32_t cursor)
{
    SetCursor(LoadCursorA(nullptr, cursor == gaugekit::cursor::hand ? IDC_HAND : IDC_ARROW));
    if (cursor != session->shown_cursor) {
        session->shown_cursor = cursor;
        const char* name = cursor_name(cursor);
        note(std::string("cursor ") + (name ? name : std::to_string(cursor).c_str()));
    }
}

std::string point_text(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// A panel position as --verbose says it, with the gauge's own pixel.
std::string panel_point(const PanelPlacement& placement, int x, int y)
{
    const auto [gauge_x, gauge_y] = session->panel->gauge_point(placement, x, y);
    return "panel " + point_text(x, y) + " (gauge " + point_text(gauge_x, gauge_y) + ")";
}

// Presses, drags and releases go to the panel, which hands them to the
// gauge pressed in its own pixels; a drag follows the pointer beyond the
// gauge's edges.
void press(int x, int y)
{
    int gauge_x = 0, gauge_y = 0;
    const PanelPlacement* placement = session->panel->gauge_at(x, y, gauge_x, gauge_y);
    if (!placement) return;
    session->pressed = placement;
    show_tooltip(0, 0, 0);  // none while the mouse holds a part of a gauge: it would cover it
    SetCapture(session->window);
    note("press " + placement->gauge->module_name() + " at " + panel_point(*placement, x, y));
    session->panel->press(x, y);
}

void move(int x, int y)
{
    if (session->pressed) {
        note("drag " + session->pressed->gauge->module_name() + " to " + panel_point(*session->pressed, x, y));
        session->panel->move(x, y);
    }
    show_tooltip(session->pressed ? 0 : hit_at(x, y).help_id, x - session->scroll_x, y - session->scroll_y);
}

void release()
{
    if (!session->pressed) return;
    note("release " + session->pressed->gauge->module_name());
    session->panel->release();
    session->pressed = nullptr;
    ReleaseCapture();
}

// Shows the panel from (x, y) on, held to where the inside stays on it.
void scroll_to(int x, int y)
{
    x = std::clamp(x, 0, std::max(0, session->panel->width() - session->view_width));
    y = std::clamp(y, 0, std::max(0, session->panel->height() - session->view_height));
    if (x == session->scroll_x && y == session->scroll_y) return;
    session->scroll_x = x, session->scroll_y = y;
    SetScrollPos(session->window, SB_HORZ, x, TRUE);
    SetScrollPos(session->window, SB_VERT, y, TRUE);
    InvalidateRect(session->window, nullptr, FALSE);
}

// A scroll bar's request: a step, a page, an end or where its box was dragged.
void scroll_bar(int bar, int request)
{
    SCROLLINFO info{.cbSize = sizeof info, .fMask = SIF_ALL};
    GetScrollInfo(session->window, bar, &info);
    constexpr int step = 16;
    int position = info.nPos;
    switch (request) {
    case SB_LINEUP: position -= step; break;
    case SB_LINEDOWN: position += step; break;
    case SB_PAGEUP: position -= int(info.nPage); break;
    case SB_PAGEDOWN: position += int(info.nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = info.nMax; break;
    default: return;
    }
    if (bar == SB_HORZ)
        scroll_to(position, session->scroll_y);
    else
        scroll_to(session->scroll_x, position);
}

LRESULT CALLBACK window_routine(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Mouse positions on the panel: the inside's, moved by the scrolling.
    const int x = short(LOWORD(lparam)) + session->scroll_x, y = short(HIWORD(lparam)) + session->scroll_y;
    switch (message) {
    case WM_HSCROLL: scroll_bar(SB_HORZ, LOWORD(wparam)); return 0;
    case WM_VSCROLL: scroll_bar(SB_VERT, LOWORD(wparam)); return 0;
    case WM_MOUSEWHEEL: {
        const int by = -short(HIWORD(wparam)) * 48 / WHEEL_DELTA;
        if (session->view_height < session->panel->height())
            scroll_to(session->scroll_x, session->scroll_y + by);
        else
            scroll_to(session->scroll_x + by, session->scroll_y);
        return 0;
    }
    case WM_TIMER: guarded(tick); return 0;
    case WM_PAINT: paint(); return 0;
    case WM_LBUTTONDOWN: guarded([&] { press(x, y); }); return 0;
    case WM_MOUSEMOVE: guarded([&] { move(x, y); }); return 0;
    case WM_LBUTTONUP: guarded(release); return 0;
    case WM_CAPTURECHANGED:
        if (session->pressed && HWND(lparam) != window) guarded(release);
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lparam) == HTCLIENT) {
            POINT point;
            GetCursorPos(&point);
            ScreenToClient(window, &point);
            set_cursor(hit_at(point.x + session->scroll_x, point.y + session->scroll_y).cursor);
            return TRUE;
        }
        break;
    case WM_KEYDOWN:
        if (wparam == VK_ESCAPE) DestroyWindow(window);
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND open_window(const std::string& title)
{
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = window_routine;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.lpszClassName = L"panelhost.live";
    RegisterClassW(&window_class);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    return CreateWindowW(window_class.lpszClassName,
                         to_wide(title).c_str(),
                         style,
                         0,
                         0,
                         320,
                         200,
                         nullptr,
                         nullptr,
                         window_class.hInstance,
                         nullptr);
}

// The window made as large as the panel, its inside showing all of it;
// where the screen's work area has less room, as large as the room and
// with scroll bars. Returns what it says of that, or "" when it all shows.
std::string size_window()
{
    const int width = session->panel->width(), height = session->panel->height();
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const DWORD plain = DWORD(GetWindowLongW(session->window, GWL_STYLE)) & ~DWORD(WS_HSCROLL | WS_VSCROLL);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRect(&frame, plain, FALSE);
    const int room_width = work.right - work.left - (frame.right - frame.left);
    const int room_height = work.bottom - work.top - (frame.bottom - frame.top);
    // A scroll bar takes room across it: one may make the other needed.
    bool across = false, down = false;
    for (int round = 0; round < 2; ++round) {
        across = width > room_width - (down ? GetSystemMetrics(SM_CXVSCROLL) : 0);
        down = height > room_height - (across ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    }
    const int bar_width = down ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    const int bar_height = across ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    session->view_width = std::min(width, room_width - bar_width);
    session->view_height = std::min(height, room_height - bar_height);
    const DWORD style = plain | (across ? WS_HSCROLL : 0) | (down ? WS_VSCROLL : 0);
    SetWindowLongW(session->window, GWL_STYLE, LONG(style));
    RECT outside{0, 0, session->view_width + bar_width, session->view_height + bar_height};
    AdjustWindowRect(&outside, plain, FALSE);
    const bool moved = across || down;
    SetWindowPos(session->window,
                 nullptr,
                 work.left,
                 work.top,
                 outside.right - outside.left,
                 outside.bottom - outside.top,
                 SWP_NOZORDER | SWP_FRAMECHANGED | (moved ? 0 : SWP_NOMOVE));
    for (const auto& [bar, size, page] :
         {std::tuple{SB_HORZ, width, session->view_width}, std::tuple{SB_VERT, height, session->view_height}}) {
        SCROLLINFO info{.cbSize = sizeof info, .fMask = SIF_RANGE | SIF_PAGE | SIF_POS, .nMax = size - 1};
        info.nPage = UINT(page);
        SetScrollInfo(session->window, bar, &info, TRUE);
    }
    if (!moved) return "";
    return "the panel (" + std::to_string(width) + " x " + std::to_string(height) +
           ") is larger than the screen's room (" + std::to_string(room_width) + " x " + std::to_string(room_height) +
           "): the window shows " + std::to_string(session->view_width) + " x " + std::to_string(session->view_height) +
           " of it at a time and scrolls";
}

HWND make_tooltip(HWND owner)
{
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = tooltip_routine;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"panelhost.tooltip";
    RegisterClassW(&window_class);
    return CreateWindowExW(0,
                           window_class.lpszClassName,
                           L"",
                           WS_CHILD | WS_CLIPSIBLINGS,
                           0,
                           0,
                           1,
                           1,
                           owner,
                           nullptr,
                           window_class.hInstance,
                           nullptr);
}

}  // namespace

int live_mode(const CommandLine& line)
{
    const std::vector<std::string>& paths = line.paths;
    const int rate = line.rate;

    Session live;
    session = &live;
    live.verbose = line.verbose;
    live.close_after = line.seconds.value_or(0);
    // The frames' times are kept for the whole run: room from the start for
    // the run's frames, up to an hour's, so that a frame does not grow them.
    const double hour = 3600;
    live.frame_work.reserve(std::size_t(std::min(live.close_after > 0 ? live.close_after : hour, hour) * rate) + 1);
    std::string& title = live.title;
    title = "panelhost:";
    for (const auto& path : paths) title += " " + path.substr(path.find_last_of("\\/") + 1);
    int status = 0;
    OpenedPanel& opened = live.opened;
    try {
        live.frame_seconds = 1.0 / rate;
        // Every module is loaded and checked before a window opens, and the
        // window exists and is active before the gauges start: a gauge that
        // makes a sound finds its window then.
        auto open_the_window = [&] {
            live.window = open_window(title);
            if (!live.window) {
                const DWORD error = GetLastError();
                throw HostError("cannot open a window: " +
                                (error ? system_message(error) : std::string("no display to show it on")));
            }
            live.tooltip = make_tooltip(live.window);
            ShowWindow(live.window, SW_SHOWNORMAL);
            SetForegroundWindow(live.window);
            SetActiveWindow(live.window);
        };
        std::vector<std::string> problems;
        const PanelRequest request{paths, line.gauges_folder, line.preset, line.strict};
        if (!open_panel(request, opened, problems, open_the_window)) {
            status = 1;
        } else {
            live.panel = opened.panel.get();
            live.run.rate = rate;
            live.run.fly = opened.drive.fly;
            for (const auto& [id, value] : line.settings) live.run.held[id] = value;
            live.stepper.emplace(*opened.host, *live.panel, live.run);
            if (const std::string scrolls = size_window(); !scrolls.empty()) say(scrolls);
            live.panel->stop_failed_gauges();
            next_frame();
            show_failures();
            UpdateWindow(live.window);
            live.next_due = now_seconds() + live.frame_seconds;
            SetTimer(live.window, 1, UINT(std::max(1, 250 / rate)), nullptr);
            POINT origin{0, 0};
            ClientToScreen(live.window, &origin);
            say("panel at screen " + point_text(origin.x, origin.y) + ", " + std::to_string(live.panel->width()) +
                " x " + std::to_string(live.panel->height()) + ", " + std::to_string(rate) + " frames a second");
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            if (!live.fault.empty()) throw HostError(live.fault);
            if (line.stats) {
                const double shown_for = live.last_tick_frame - live.first_tick_frame;
                say(frame_statistics(live.frame_work, rate));
                for (const auto& memory : placement_memory_report(*live.panel)) say(memory);
                char delivered[128];
                std::snprintf(delivered,
                              sizeof delivered,
                              "the timer ran %lld frames in %.2f s: %.2f a second; %lld started a slot or more late",
                              live.tick_frames,
                              shown_for,
                              shown_for > 0 ? double(live.tick_frames - 1) / shown_for : 0.0,
                              live.late_frames);
                say(delivered);
            }
            live.panel->kill();
            count_warnings(opened.warnings);
            // The run ends as one that failed.
            for (const auto& failure : live.panel->failures()) say_error(failure);
            if (!live.panel->failures().empty()) status = 1;
        }
    } catch (const HostError& error) {
        say_error(error.what());
        status = 1;
    }
    if (live.window && IsWindow(live.window)) DestroyWindow(live.window);
    session = nullptr;
    return status;
}

}  // namespace panelhost
