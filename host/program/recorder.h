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

// The pixels of row y from left to right that changed.
struct RowSpan {
    int y, left, right;
};

class Recorder {
public:
    // Frames come at rate a second; every keep-th one is kept. With
    // threads above 0 the frames kept are compressed on that many threads
    // of the recorder's own while the run goes on, each frame a stream of
    // its own (for a program: test programs start no threads).
    Recorder(int rate, int keep, int threads = 0);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Every frame of the run goes through one of these: add when keeps_next
    // (all frames of one size), pass otherwise.
    bool keeps_next() const { return seen_ % keep_ == 0; }
    void add(const Image& frame);
    void pass();
    // Where the frames were drawn again since the last one kept (the
    // panel's changed rectangles, told after every picture of it): a kept
    // frame is compared with the last only there. Until told, it is
    // compared everywhere.
    void drawn(const std::vector<Rect>& rects);

    // The animation as a file's bytes, once every frame is compressed.
    std::vector<std::uint8_t> apng();

private:
    struct Part {
        int x, y, width, height;
        std::vector<std::uint8_t> data;  // zlib stream of the filtered rows
    };
    // A kept frame waiting to be compressed: the pixels that changed, in
    // runs, each at its place in the box's rows; the rows are made from it
    // where it is compressed, so that the run's thread only copies what
    // changed.
    struct Job {
        struct Run {
            std::uint32_t at, bytes;  // where in the rows; how many of pixels
        };
        std::size_t part = 0;
        std::size_t row_bytes = 0, rows = 0;
        std::vector<Run> runs;
        std::vector<std::uint8_t> pixels;  // RGBA
        std::size_t size() const { return runs.size() * sizeof(Run) + pixels.size(); }
    };
    static void make_rows(const Job& job, std::vector<std::uint8_t>& rows);
    void compress_jobs();  // a thread's: until told to stop, every job there is
    void finish();         // every job done, the threads ended

    int rate_, keep_;
    long long seen_ = 0;
    Image last_;  // the last frame kept
    bool told_ = false;
    std::vector<Rect> drawn_;         // since the last frame kept
    std::vector<RowSpan> spans_;      // of the frame being kept
    Job job_;                         // the frame being kept
    std::vector<std::uint8_t> rows_;  // its data, when the recorder has no thread
    ZlibWriter compressor_;           // ... and its compressor
    std::vector<int> delays_;         // in frames of the run

    // Shared with the threads, under mutex_.
    std::vector<Part> parts_;
    static constexpr std::size_t most_waiting = 8, most_waiting_bytes = 32 << 20;
    std::deque<Job> jobs_;
    std::size_t waiting_bytes_ = 0;  // the sizes of the jobs
    std::vector<Job> spare_jobs_;    // jobs done, their storage for the next
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> threads_;
};

// Frames side by side in rows of columns, each scaled by 1/shrink, with
// the caption of each (its time, say) written under it.
Image frame_sheet(const std::vector<Image>& frames, const std::vector<std::string>& captions, int columns, int shrink);

}  // namespace panelhost
