// The animated preview of a run: an APNG (a PNG that browsers and most
// image viewers animate; those that do not show its first frame). True
// colour, since the panel's antialiased needles and artwork hold far more
// than the 256 colours a GIF could, and small because each frame after the
// first keeps only the pixels that changed, the rest transparent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simulator/image.h"

namespace panelhost {

class Recorder {
public:
    // Frames come at rate a second; every keep-th one is kept.
    Recorder(int rate, int keep);

    // Every frame of the run goes through one of these: add when keeps_next
    // (all frames of one size), pass otherwise.
    bool keeps_next() const { return seen_ % keep_ == 0; }
    void add(const Image& frame);
    void pass();

    // The animation as a file's bytes.
    std::vector<std::uint8_t> apng() const;

private:
    struct Part {
        int x, y, width, height;
        std::vector<std::uint8_t> data;  // zlib stream of the filtered rows
    };
    int rate_, keep_;
    long long seen_ = 0;
    Image last_;
    std::vector<Part> parts_;
    std::vector<int> delays_;  // in frames of the run
};

// Frames side by side in rows of columns, each scaled by 1/shrink, with
// the caption of each (its time, say) written under it.
Image frame_sheet(const std::vector<Image>& frames, const std::vector<std::string>& captions, int columns, int shrink);

}  // namespace panelhost
