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

// text as a message line shows it: each byte that is a control character or
// no part of a well-formed UTF-8 character written \xHH, the rest (names in
// any script) as it stands.
std::string printable(const std::string& text);

// One argument of a command line as the system's reading of a command line
// takes it back: quoted when it holds a blank or a quote, or is empty; a
// quote escaped, and the backslashes before a quote doubled.
std::string command_line_argument(const std::string& argument);

// Says message on the error output, "panelhost: MESSAGE" printable, a line
// of its own: every message of the host goes this way.
void say_error(const std::string& message);

}  // namespace panelhost
