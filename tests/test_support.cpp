#include "test_support.h"

#include <windows.h>

std::string test_folder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

std::string fixture_path(const std::string& module) { return test_folder() + "fixtures\\" + module + ".gau"; }

std::string module_path(const std::string& module) { return test_folder() + module + ".gau"; }

std::uint32_t address_of(const void* pointer) { return std::uint32_t(reinterpret_cast<std::uintptr_t>(pointer)); }
