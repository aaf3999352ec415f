#pragma once

#include <functional>
#include <string>
#include <vector>

#include "click_sound.h"
#include "drawing.h"

// One bitmap resource, written as <folder>/<id>.bmp in each of its folders
// (identical images are identical files). width x height is what the
// element records require; the drawing must match it.
struct BitmapResource {
    std::vector<std::string> folders;
    int id = 0;
    int width = 0, height = 0;
    std::function<Drawing()> drawing;
};

struct SoundResource {
    std::vector<std::string> folders;
    std::string file_name;
    ClickRecipe click;
};

const std::vector<BitmapResource>& bitmap_catalog();
const std::vector<SoundResource>& sound_catalog();

std::string bitmap_file_name(int id);
