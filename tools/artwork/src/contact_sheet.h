#pragma once

#include <string>
#include <vector>

#include "generate.h"

// One PNG with every generated bitmap at `scale` times its size, grouped by
// deliverable and labelled with its id. Pure black is left out, so each
// image shows over a panel colour the way the host draws it.
bool write_contact_sheet(const std::vector<GeneratedFile>& files, const std::string& png_path, int scale,
                         const std::string& only_folder, std::string* why);
