// Texts that cross to the system. The host keeps file names and messages in
// UTF-8, whatever the system's code page, and hands file names to the
// system's wide (UTF-16) calls, so that every name the file system holds
// works.
#pragma once

#include <string>

namespace panelhost {

std::wstring to_wide(const std::string& utf8);
std::string to_utf8(const std::wstring& wide);

// The system's text for an error code, without its line end. The loader's
// texts name the file as "%1" ("Bad EXE format for %1."): file takes its
// place.
std::string system_message(unsigned long code, const std::string& file = "");

}  // namespace panelhost
