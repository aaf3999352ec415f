#pragma once

#include <filesystem>
#include <string>

#include "generate.h"
#include "indexed_image.h"

// The committed output in the source tree.
std::filesystem::path committed_resources();

// Decodes a committed bitmap, e.g. "LubeDual1/102.bmp"; fails the test if it cannot.
IndexedImage committed_bitmap(const std::string& path);

// Generated once for all tests: generation is deterministic.
const Generation& generated_everything();

bool is_mark_white(Rgb c);
bool is_mark_red(Rgb c);

// A fresh empty folder under the system's temporary folder.
std::filesystem::path fresh_temporary_folder(const std::string& name);
