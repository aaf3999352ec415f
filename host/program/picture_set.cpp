#include "program/picture_set.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "simulator/system_text.h"

// The system's own call beneath SetFileInformationByHandle, for the one
// record that routine does not take: a second name for an open file.
extern "C" __declspec(dllimport) LONG WINAPI
    NtSetInformationFile(HANDLE file, void* status, void* information, ULONG size, int information_class);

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

// The records of NtSetInformationFile for a second name of an open file.
struct StatusBlock {
    union {
        LONG status;
        void* pointer;
    };
    ULONG_PTR information;
};
// A new name for an open file, replacing a file of that name: a link's, or
// laid out alike, a rename's.
struct NameInformation {
    BOOLEAN replace_if_exists;
    HANDLE root_directory;
    ULONG file_name_length;  // in bytes
    WCHAR file_name[1];
};
static_assert(sizeof(StatusBlock) == 8, "the status block of 32-bit Windows");
static_assert(offsetof(NameInformation, root_directory) == 4 && offsetof(NameInformation, file_name_length) == 8 &&
                  offsetof(NameInformation, file_name) == 12,
              "the link record of 32-bit Windows");
static_assert(offsetof(FILE_RENAME_INFO, RootDirectory) == offsetof(NameInformation, root_directory) &&
                  offsetof(FILE_RENAME_INFO, FileNameLength) == offsetof(NameInformation, file_name_length) &&
                  offsetof(FILE_RENAME_INFO, FileName) == offsetof(NameInformation, file_name),
              "a rename's record laid out as a link's");
constexpr int link_information_class = 11;

std::vector<unsigned char> name_information(const std::wstring& name)
{
    std::vector<unsigned char> buffer(sizeof(NameInformation) + name.size() * sizeof(wchar_t));
    auto* record = reinterpret_cast<NameInformation*>(buffer.data());
    record->replace_if_exists = TRUE;
    record->root_directory = nullptr;
    record->file_name_length = ULONG(name.size() * sizeof(wchar_t));
    std::memcpy(record->file_name, name.data(), record->file_name_length);
    return buffer;
}

bool rename_open_file(HANDLE file, const std::wstring& to)
{
    std::vector<unsigned char> rename = name_information(to);
    return SetFileInformationByHandle(file, FileRenameInfo, rename.data(), DWORD(rename.size())) != 0;
}

// A path as the system's own calls take it: full, behind \??\.
std::wstring system_path(const std::string& path)
{
    const std::wstring wide = to_wide(path);
    std::wstring full(GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
    full.resize(GetFullPathNameW(wide.c_str(), DWORD(full.size()), full.data(), nullptr));
    if (full.compare(0, 4, L"\\\\?\\") == 0) return L"\\??\\" + full.substr(4);
    if (full.compare(0, 2, L"\\\\") == 0) return L"\\??\\UNC\\" + full.substr(2);
    return L"\\??\\" + full;
}

// Gives an open file a second name, replacing a file of that name; the
// first goes still when the handle closes. False where the file system has
// no second names.
bool link_open_file(HANDLE file, const std::string& to)
{
    std::vector<unsigned char> link = name_information(system_path(to));
    StatusBlock status{};
    return NtSetInformationFile(file, &status, link.data(), ULONG(link.size()), link_information_class) == 0;
}

// Where a link cannot be made: a copy of the open file, made under the name
// temporary and deleted on close, then renamed to its name to. A kill
// between its making and its marking leaves it for the next run's clean-up.
HANDLE copy_open_file(HANDLE from, const std::string& temporary, const std::string& to)
{
    HANDLE copy = CreateFileW(
        to_wide(temporary).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (copy == INVALID_HANDLE_VALUE) return copy;
    if (!delete_on_close(copy, true)) {
        const DWORD error = GetLastError();
        CloseHandle(copy);
        DeleteFileW(to_wide(temporary).c_str());
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    bool copied = SetFilePointerEx(from, LARGE_INTEGER{}, nullptr, FILE_BEGIN) != 0;
    std::vector<char> buffer(1 << 16);
    for (DWORD read = 1; copied && read != 0;) {
        DWORD written = 0;
        copied = ReadFile(from, buffer.data(), DWORD(buffer.size()), &read, nullptr) &&
                 WriteFile(copy, buffer.data(), read, &written, nullptr);
        if (copied && written != read) {
            SetLastError(ERROR_DISK_FULL);
            copied = false;
        }
    }
    if (copied && FlushFileBuffers(copy) && rename_open_file(copy, to_wide(to))) return copy;
    const DWORD error = GetLastError();
    CloseHandle(copy);
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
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

// The files a set's list names, one a line: each a plain name in the
// folder (a list that is not ours names nothing outside it, nor the files
// of a run in progress). None when the folder has no list.
std::vector<std::string> listed_files(const std::string& folder)
{
    std::vector<std::string> names;
    HANDLE file = CreateFileW(to_wide(folder + PictureSet::set_list_name).c_str(),
                              GENERIC_READ,
                              FILE_SHARE_READ,
                              nullptr,
                              OPEN_EXISTING,
                              0,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return names;
    std::string text(1 << 20, '\0');  // some ten thousand names
    DWORD read = 0;
    if (!ReadFile(file, text.data(), DWORD(text.size()), &read, nullptr)) read = 0;
    CloseHandle(file);
    text.resize(read);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string name = text.substr(start, end - start);
        start = end + 1;
        const bool plain = !name.empty() && name != "." && name != ".." &&
                           name.find_first_of("/\\:") == std::string::npos && name.rfind(".panelhost-", 0) != 0;
        if (plain) names.push_back(name);
    }
    return names;
}

std::string list_of(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names) text += name + "\n";
    return text;
}

bool same_file_name(const std::string& a, const std::string& b)
{
    const std::wstring wide_a = to_wide(a), wide_b = to_wide(b);
    return CompareStringOrdinal(wide_a.c_str(), int(wide_a.size()), wide_b.c_str(), int(wide_b.size()), TRUE) ==
           CSTR_EQUAL;
}

// Writes text to folder's set list whole, through a temporary beside it;
// returns ERROR_SUCCESS or what the system said.
DWORD write_list(const std::string& folder, const std::string& text)
{
    const std::wstring temporary = to_wide(folder + PictureSet::temporary_prefix + "set");
    HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    DWORD written = 0;
    bool wrote = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && FlushFileBuffers(file);
    DWORD error = wrote && written != text.size() ? ERROR_DISK_FULL : GetLastError();
    wrote = wrote && written == text.size();
    CloseHandle(file);
    if (wrote &&
        MoveFileExW(temporary.c_str(), to_wide(folder + PictureSet::set_list_name).c_str(), MOVEFILE_REPLACE_EXISTING))
        return ERROR_SUCCESS;
    if (wrote) error = GetLastError();
    DeleteFileW(temporary.c_str());
    return error;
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
    // killed; a second opening fails while it is open. Refused twice in a
    // row with no lock file there: a folder the run may not write into,
    // said at once.
    int refused_without_lock = 0;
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
        const bool no_lock = GetFileAttributesW(lock.c_str()) == INVALID_FILE_ATTRIBUTES &&
                             GetLastError() == ERROR_FILE_NOT_FOUND;  // not one pending deletion
        refused_without_lock = error == ERROR_ACCESS_DENIED && no_lock ? refused_without_lock + 1 : 0;
        if (refused_without_lock == 2) {
            why = "cannot write into " + folder_ + ": " + system_message(error);
            return false;
        }
        // A lock file of a run that is closing it is pending deletion.
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) {
            why = "cannot write into " + folder_ + ": cannot make its lock file " + lock_name + ": " +
                  system_message(error);
            return false;
        }
        if (waited >= lock_wait_seconds * 1000) {
            why = "cannot write into " + folder_ + ": another run has been writing into it for " +
                  std::to_string(lock_wait_seconds) + " s: its lock file " + lock_name + " is still open";
            return false;
        }
        Sleep(50);
    }
    remove_left_temporaries(folder_);
    return true;
}

bool PictureSet::add(const std::string& name, const std::vector<std::uint8_t>& bytes, std::string& why)
{
    // Made deleted on close, so that no moment leaves it behind.
    HANDLE file = CreateFileW(to_wide(folder_ + temporary_prefix + name).c_str(),
                              GENERIC_READ | GENERIC_WRITE | DELETE,
                              0,
                              nullptr,
                              CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        why = system_message(GetLastError());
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
    // The set before this one, less what this one names again; the list
    // names both until they are gone.
    std::vector<std::string> names, older;
    for (const auto& file : files_) names.push_back(file.name);
    for (const auto& name : listed_files(folder_))
        if (std::none_of(names.begin(), names.end(), [&](const auto& own) { return same_file_name(own, name); }))
            older.push_back(name);
    if (const DWORD error = older.empty() ? ERROR_SUCCESS : write_list(folder_, list_of(names) + list_of(older));
        error != ERROR_SUCCESS) {
        why = folder_ + set_list_name + ": " + system_message(error);
        return false;
    }
    const std::string list = list_of(names);
    if (!add(set_list_name, std::vector<std::uint8_t>(list.begin(), list.end()), why)) {
        why = folder_ + set_list_name + ": " + why;
        return false;
    }
    // Flushed first, so that naming takes the shortest time.
    for (const auto& file : files_) {
        if (!FlushFileBuffers(file.handle)) {
            why = folder_ + file.name + ": " + system_message(GetLastError());
            return false;
        }
    }
    // Each file's name is a link to its temporary, or, where the file
    // system has no links, a copy still deleted on close until all are named.
    std::vector<HANDLE> copies(files_.size(), INVALID_HANDLE_VALUE);
    std::size_t named = 0;
    std::size_t failed = files_.size();
    DWORD error = ERROR_SUCCESS;
    EnterCriticalSection(&naming);
    for (; named < files_.size(); ++named) {
        const File& file = files_[named];
        const std::string path = folder_ + file.name;
        if (link_open_file(file.handle, path)) continue;
        // Beside the file's own temporary: the names of pictures end otherwise.
        copies[named] = copy_open_file(file.handle, folder_ + temporary_prefix + file.name + ".copy", path);
        if (copies[named] == INVALID_HANDLE_VALUE) {
            error = GetLastError();
            failed = named;
            break;
        }
    }
    for (std::size_t i = 0; failed == files_.size() && i < files_.size(); ++i) {
        if (copies[i] != INVALID_HANDLE_VALUE && !delete_on_close(copies[i], false)) {
            error = GetLastError();
            failed = i;
        }
    }
    const bool kept = failed == files_.size();
    if (!kept) why = folder_ + files_[failed].name + ": " + system_message(error);
    // The temporaries go. On a failure the names made go too: the copies'
    // as they close, the links' once no temporary holds their file open.
    for (std::size_t i = 0; i < files_.size(); ++i) {
        CloseHandle(files_[i].handle);
        if (copies[i] == INVALID_HANDLE_VALUE) continue;
        if (!kept) delete_on_close(copies[i], true);
        CloseHandle(copies[i]);
    }
    for (std::size_t i = 0; !kept && i < named; ++i)
        if (copies[i] == INVALID_HANDLE_VALUE) DeleteFileW(to_wide(folder_ + files_[i].name).c_str());
    files_.clear();
    if (kept)
        for (const auto& name : older) DeleteFileW(to_wide(folder_ + name).c_str());
    LeaveCriticalSection(&naming);
    return kept;
}

}  // namespace panelhost
