// The animated preview of a run: an APNG (a PNG that browsers and most
// image viewers animate; those that do not show its first frame). True
// colour, since the panel's antialiased needles and artwork hold far more
// than the 256 colours a GIF could, and small because each frame after the
// first keeps only the box where pixels changed since the frame before, and
// of that only the pixels that changed, the rest transparent.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "program/deflate.h"
#include "simulator/image.h"

namespace panelhost {

class Recorder {
public:
    // Frames come at rate a second; every keep-th one is kept. With
    // on_thread the frames kept are compressed on a thread of the
    // recorder's own while the run goes on (for a program: test programs
    // start no threads).
    Recorder(int rate, int keep, bool on_thread = false);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Every frame of the run goes through one of these: add when keeps_next
    // (all frames of one size), pass otherwise.
    bool keeps_next() const { return seen_ % keep_ == 0; }
    void add(const Image& frame);
    void pass();

    // The animation as a file's bytes, once every frame is compressed.
    std::vector<std::uint8_t> apng();

private:
    struct Part {
        int x, y, width, height;
        std::vector<std::uint8_t> data;  // zlib stream of the filtered rows
    };
    // The data of a part (its rows, filtered) waiting to be compressed.
    struct Job {
        std::size_t part;
        std::vector<std::uint8_t> rows;
    };
    void compress_jobs();  // the thread's: until told to stop, every job there is
    void finish();         // every job done, the thread ended

    int rate_, keep_;
    long long seen_ = 0;
    Image last_;                              // the last frame kept
    std::vector<std::pair<int, int>> spans_;  // of each row of the frame being kept, the pixels that changed
    std::vector<std::uint8_t> rows_;          // the data of the frame being kept, before compression
    ZlibWriter compressor_;
    std::vector<int> delays_;  // in frames of the run

    // Shared with the thread, under mutex_.
    std::vector<Part> parts_;
    static constexpr std::size_t most_waiting = 8, most_waiting_bytes = 32 << 20;
    std::deque<Job> jobs_;
    std::size_t waiting_bytes_ = 0;                      // the rows of the jobs
    std::vector<std::vector<std::uint8_t>> spare_rows_;  // storage of jobs done, for the next
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
};

// Frames side by side in rows of columns, each scaled by 1/shrink, with
// the caption of each (its time, say) written under it.
Image frame_sheet(const std::vector<Image>& frames, const std::vector<std::string>& captions, int columns, int shrink);

}  // namespace panelhost
