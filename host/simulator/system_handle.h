// One handle of the system's, closed when its owner goes. A failed open's
// answer (null or INVALID_HANDLE_VALUE, as the call gives) is held and never
// closed.
#pragma once

#include <windows.h>

namespace panelhost {

class SystemHandle {
public:
    explicit SystemHandle(HANDLE handle = nullptr) : handle_(handle) {}
    ~SystemHandle()
    {
        if (handle_ && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    SystemHandle(const SystemHandle&) = delete;
    SystemHandle& operator=(const SystemHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace panelhost
