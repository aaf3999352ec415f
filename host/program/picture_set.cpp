#include "program/picture_set.h"

#include <windows.h>

#include <cstring>

#include "simulator/system_text.h"

namespace panelhost {

namespace {

// Held while names are given, and taken for good by an interruption, so
// that the process ends before or after the names, never between them.
CRITICAL_SECTION naming;

BOOL WINAPI on_interruption(DWORD)
{
    EnterCriticalSection(&naming);
    return FALSE;  // the system's own handling ends the process
}

void watch_interruptions()
{
    static const bool watching = [] {
        InitializeCriticalSection(&naming);
        return SetConsoleCtrlHandler(on_interruption, TRUE) != 0;
    }();
    (void)watching;
}

// Whether the file goes when its last handle closes.
bool delete_on_close(HANDLE file, bool deleted)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleted;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

bool rename_open_file(HANDLE file, const std::wstring& to)
{
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = DWORD(to.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, to.data(), rename->FileNameLength);
    return SetFileInformationByHandle(file, FileRenameInfo, rename, DWORD(buffer.size())) != 0;
}

void remove_left_temporaries(const std::string& folder)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(to_wide(folder + PictureSet::temporary_prefix + "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileW((to_wide(folder) + entry.cFileName).c_str());
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

}  // namespace

PictureSet::PictureSet(std::string folder) : folder_(std::move(folder))
{
    if (!folder_.empty() && folder_.back() != '/' && folder_.back() != '\\') folder_ += '/';
}

PictureSet::~PictureSet()
{
    for (const auto& file : files_) CloseHandle(file.handle);
    if (lock_ != nullptr) CloseHandle(lock_);
}

bool PictureSet::open(std::string& why)
{
    watch_interruptions();
    const std::wstring lock = to_wide(folder_ + lock_name);
    // Gone with the last handle, which the system closes for a run that is
    // killed; a second opening fails while it is open.
    for (int waited = 0;; waited += 50) {
        HANDLE file = CreateFileW(lock.c_str(),
                                  GENERIC_WRITE,
                                  0,
                                  nullptr,
                                  OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                  nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            lock_ = file;
            break;
        }
        const DWORD error = GetLastError();
        // A lock file of a run that is closing it is pending deletion.
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) {
            why = "cannot make the lock file " + folder_ + lock_name + ": " + system_message(error);
            return false;
        }
        if (waited >= lock_wait_seconds * 1000) {
            why = "another run has been writing into " + folder_ + " for " + std::to_string(lock_wait_seconds) +
                  " s: its lock file " + lock_name + " is still open";
            return false;
        }
        Sleep(50);
    }
    remove_left_temporaries(folder_);
    return true;
}

bool PictureSet::add(const std::string& name, const std::vector<std::uint8_t>& bytes, std::string& why)
{
    const std::wstring temporary = to_wide(folder_ + temporary_prefix + name);
    HANDLE file = CreateFileW(
        temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        why = system_message(GetLastError());
        return false;
    }
    if (!delete_on_close(file, true)) {
        why = system_message(GetLastError());
        CloseHandle(file);
        DeleteFileW(temporary.c_str());
        return false;
    }
    files_.push_back({name, file});
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr)) {
        why = system_message(GetLastError());
        return false;
    }
    if (written != bytes.size()) {
        why = system_message(ERROR_DISK_FULL);
        return false;
    }
    return true;
}

bool PictureSet::commit(std::string& why)
{
    // Flushed first, so that naming takes the shortest time; then named,
    // each still deleted on close, so that a failure or a kill keeps none;
    // then all kept.
    bool named = true;
    for (const auto& file : files_) {
        if (!FlushFileBuffers(file.handle)) {
            why = folder_ + file.name + ": " + system_message(GetLastError());
            named = false;
            break;
        }
    }
    for (std::size_t i = 0; named && i < files_.size(); ++i) {
        const File& file = files_[i];
        if (!rename_open_file(file.handle, to_wide(folder_ + file.name))) {
            why = folder_ + file.name + ": " + system_message(GetLastError());
            named = false;
            break;
        }
    }
    EnterCriticalSection(&naming);
    for (std::size_t i = 0; named && i < files_.size(); ++i) {
        if (!delete_on_close(files_[i].handle, false)) {
            why = folder_ + files_[i].name + ": " + system_message(GetLastError());
            // Those kept already go again.
            for (std::size_t j = 0; j < i; ++j) delete_on_close(files_[j].handle, true);
            named = false;
        }
    }
    LeaveCriticalSection(&naming);
    return named;
}

}  // namespace panelhost
