/*
 * Helpers the tests share: they find files from the running program's own location, read folders
 * and files, make a font, and run another program to its end. test_folder() is the root of the
 * paths that fixture_path(), module_path() and run_program() build. Paths travel as UTF-8 and
 * become UTF-16 at the Win32 calls. No function keeps state from one call to the next.
 */
#include "test_support.h"

#include <windows.h>

#include <algorithm>

#include "simulator/system_text.h"

std::string test_folder()
{
    // The buffer has room for the longest path Windows gives, and is then cut to the length
    // returned. The + 1 below keeps the final backslash, so callers append a name directly:
    // C:\t\a.exe gives C:\t\.
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), DWORD(path.size())));
    return panelhost::to_utf8(path.substr(0, path.find_last_of(L"\\/") + 1));
}

HFONT courier_new(int height, int weight)
{
    return CreateFontA(height,
                       0,
                       0,
                       0,
                       weight,
                       FALSE,
                       FALSE,
                       FALSE,
                       DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS,
                       NONANTIALIASED_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE,
                       "Courier New");
}

std::string fixture_path(const std::string& module) { return test_folder() + "fixtures\\" + module + ".gau"; }

std::string module_path(const std::string& module) { return test_folder() + module + ".gau"; }

// The folder comes without a final backslash, since one is added here. Subfolders are listed too,
// and a folder that cannot be searched gives an empty list. Sorting frees callers from the file
// system's own order.
std::vector<std::string> files_in(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(panelhost::to_wide(folder + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = panelhost::to_utf8(entry.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::uint8_t> file_bytes(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    // Sharing writes and deletion lets the open succeed while another program still holds the file
    // for writing.
    HANDLE file = CreateFileW(panelhost::to_wide(path).c_str(),
                              GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr,
                              OPEN_EXISTING,
                              0,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    const DWORD size = GetFileSize(file, nullptr);
    bytes.resize(size);
    DWORD read = 0;
    if (size) ReadFile(file, bytes.data(), size, &read, nullptr);
    // The file may shrink after its size is taken, so only the bytes really read are kept.
    bytes.resize(read);
    CloseHandle(file);
    return bytes;
}

// Keeps the low 32 bits, which is the whole address in a 32-bit process.
std::uint32_t address_of(const void* pointer) { return std::uint32_t(reinterpret_cast<std::uintptr_t>(pointer)); }

std::vector<std::string> service_names(const std::vector<panelhost::ServiceCall>& log)
{
    std::vector<std::string> names;
    for (const auto& call : log) names.push_back(call.service);
    return names;
}

ProgramRun run_program(const std::string& program, const std::string& arguments)
{
    // The process id keeps test programs that run at the same time out of each other's output.
    const std::string output_file =
        test_folder() + program + "." + std::to_string(GetCurrentProcessId()) + ".output.txt";
    // The TRUE makes the output handle inheritable; CreateProcessW must also be told to pass
    // handles on, or the child could not write to it.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE output = CreateFileW(panelhost::to_wide(output_file).c_str(),
                                GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ,
                                &inherit,
                                CREATE_ALWAYS,
                                0,
                                nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
    std::string command = "\"";
    command += test_folder() + program + ".exe\" ";
    command += arguments;
    PROCESS_INFORMATION process = {};
    ProgramRun run;
    // CreateProcessW may write into its command line, so it gets a buffer of its own rather than a
    // constant string.
    std::wstring wide_command = panelhost::to_wide(command);
    if (!CreateProcessW(nullptr,
                        wide_command.data(),
                        nullptr,
                        nullptr,
                        TRUE,
                        0,
                        nullptr,
                        panelhost::to_wide(test_folder()).c_str(),
                        &startup,
                        &process)) {
        CloseHandle(output);
        run.exit_code = ~0ul;
        run.output = "cannot start " + command;
        return run;
    }
    // The output goes to a file, not a pipe, so a child that writes a lot cannot block while
    // nobody reads.
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.exit_code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // The child wrote through the same file object, which moved the shared position to the end;
    // without this the loop would read nothing.
    SetFilePointer(output, 0, nullptr, FILE_BEGIN);
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(output, buffer, sizeof buffer, &read, nullptr) && read > 0) run.output.append(buffer, read);
    CloseHandle(output);
    // The handle did not share deletion, so the file can go only after it is closed.
    DeleteFileW(panelhost::to_wide(output_file).c_str());
    return run;
}
