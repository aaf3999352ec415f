// The floor the live window is measured against: a window that paints a
// whole frame of a given size at a given rate, as little as a program can
// do to show one, timed as the live window times its frames (a timer that
// ticks a few times a slot, a frame when one is due), and nothing else.
//
// Usage: minimal_window WIDTH HEIGHT RATE SECONDS [sound]
//   prints "minimal: window up" once it shows, and at the end how many
//   frames the timer ran and how fast. With "sound" it also opens the sound
//   device as the gauges that click open it (a device, the window's
//   cooperative level, a buffer of a click's format), and plays nothing: what
//   the platform spends on a device that is open.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "last_chance/last_chance.h"
#include "sound_interfaces.h"

namespace {

int width = 0, height = 0;
std::vector<std::uint32_t> frame;
double slot = 0, next_due = 0, first_frame = 0, last_frame = 0;
long long frames = 0, frames_to_run = 0;

double seconds()
{
    static const double tick = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return 1.0 / double(frequency.QuadPart);
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return double(count.QuadPart) * tick;
}

void tick(HWND window)
{
    const double now = seconds();
    if (now < next_due) return;
    if (now - next_due >= slot) next_due = now;
    next_due += slot;
    if (frames++ == 0) first_frame = now;
    last_frame = now;
    // Something different in every frame, so that no layer can skip it.
    frame[std::size_t(frames) % frame.size()] ^= 0x00FFFFFFu;
    InvalidateRect(window, nullptr, FALSE);
    if (frames >= frames_to_run) DestroyWindow(window);
}

void paint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(
        dc, 0, 0, DWORD(width), DWORD(height), 0, 0, 0, UINT(height), frame.data(), &info, DIB_RGB_COLORS);
    EndPaint(window, &paint);
}

// False when the platform has no sound device to give.
bool open_sound(HWND window)
{
    using namespace clicksound;
    SoundDevice* device = nullptr;
    if (DirectSoundCreate(nullptr, &device, nullptr) < 0 || !device) return false;
    device->slots->set_cooperative_level(device, window, cooperative_normal);
    // 22050 Hz, 8 bits, one channel: a tenth of a second of silence.
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = 22050;
    format.nAvgBytesPerSec = 22050;
    format.nBlockAlign = 1;
    format.wBitsPerSample = 8;
    SoundBufferDescription description{};
    description.size = sizeof description;
    description.flags = click_buffer_flags;
    description.buffer_bytes = 2205;
    description.format = &format;
    SoundBuffer* buffer = nullptr;
    return device->slots->create_sound_buffer(device, &description, &buffer, nullptr) >= 0 && buffer;
}

LRESULT CALLBACK window_routine(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_TIMER: tick(window); return 0;
    case WM_PAINT: paint(window); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv)
{
    last_chance::install("minimal_window");
    const bool sound = argc == 6 && std::string(argv[5]) == "sound";
    if (argc != 5 && !sound) {
        std::fprintf(stderr, "usage: minimal_window WIDTH HEIGHT RATE SECONDS [sound]\n");
        return 2;
    }
    width = std::max(1, std::atoi(argv[1]));
    height = std::max(1, std::atoi(argv[2]));
    const int rate = std::max(1, std::atoi(argv[3]));
    slot = 1.0 / rate;
    frames_to_run = std::max(1LL, (long long)(std::atof(argv[4]) * rate));
    frame.assign(std::size_t(width) * height, 0xFF3C4248u);

    WNDCLASSW window_class{};
    window_class.lpfnWndProc = window_routine;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.lpszClassName = L"minimal.window";
    RegisterClassW(&window_class);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT outer{0, 0, width, height};
    AdjustWindowRect(&outer, style, FALSE);
    HWND window = CreateWindowW(window_class.lpszClassName,
                                L"minimal",
                                style,
                                0,
                                0,
                                outer.right - outer.left,
                                outer.bottom - outer.top,
                                nullptr,
                                nullptr,
                                window_class.hInstance,
                                nullptr);
    if (!window) {
        std::fprintf(stderr, "minimal_window: cannot open a window\n");
        return 1;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    if (sound && !open_sound(window)) {
        std::fprintf(stderr, "minimal_window: no sound device\n");
        return 1;
    }
    next_due = seconds();
    SetTimer(window, 1, UINT(std::max(1, 250 / rate)), nullptr);
    std::printf("minimal: window up, %d x %d, %d frames a second\n", width, height, rate);
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    const double shown_for = last_frame - first_frame;
    std::printf("minimal: the timer ran %lld frames in %.2f s: %.2f a second\n",
                frames,
                shown_for,
                shown_for > 0 ? double(frames - 1) / shown_for : 0.0);
    return 0;
}
