#include "program/recorder.h"

#include <windows.h>

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "simulator/gdi_canvas.h"
#include "simulator/scaling.h"

namespace panelhost {

namespace {

std::uint32_t crc_of(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0xFFFFFFFFu)
{
    static const auto table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body)
{
    put32(out, std::uint32_t(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc_of(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

}  // namespace

Recorder::Recorder(int rate, int keep, int threads) : rate_(rate), keep_(std::max(1, keep))
{
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { compress_jobs(); });
}

Recorder::~Recorder() { finish(); }

void Recorder::compress_jobs()
{
    ZlibWriter compressor;
    std::vector<std::uint8_t> rows;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        make_rows(job, rows);
        std::vector<std::uint8_t> data = compressor.stream(rows.data(), rows.size());
        lock.lock();
        parts_[job.part].data = std::move(data);
        waiting_bytes_ -= job.size();
        if (job.size() <= most_waiting_bytes / most_waiting) spare_jobs_.push_back(std::move(job));
        changed_.notify_all();
    }
}

void Recorder::finish()
{
    if (threads_.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
}

void Recorder::drawn(const std::vector<Rect>& rects)
{
    told_ = true;
    drawn_.insert(drawn_.end(), rects.begin(), rects.end());
}

void Recorder::pass()
{
    ++seen_;
    if (!delays_.empty()) ++delays_.back();
}

namespace {

// Where the count pixels at a and b first and last differ, four at a time
// (the system's own compare goes a byte or two at a time); {count, 0}
// when they are the same.
std::pair<int, int> differing_span(const std::uint32_t* a, const std::uint32_t* b, int count)
{
    auto same4 = [&](int at) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
        return _mm_movemask_epi8(_mm_cmpeq_epi32(x, y)) == 0xFFFF;
    };
    int left = 0;
    while (left + 4 <= count && same4(left)) left += 4;
    while (left < count && a[left] == b[left]) ++left;
    if (left == count) return {count, 0};
    int right = count;
    while (right - 4 > left && same4(right - 4)) right -= 4;
    while (a[right - 1] == b[right - 1]) --right;
    return {left, right};
}

// The box of pixels where frame differs from last (of the same size)
// within regions, empty when none does, and the span of each region's row
// that differs (a row of the regions that is the same has none).
Rect changed_box(const Image& frame, const Image& last, const std::vector<Rect>& regions, std::vector<RowSpan>& spans)
{
    Rect box;
    spans.clear();
    const Rect whole{0, 0, frame.width, frame.height};
    for (const Rect& region : regions) {
        const Rect inside = intersection(region, whole);
        if (inside.empty()) continue;
        for (int y = inside.top; y < inside.bottom; ++y) {
            const std::size_t row = std::size_t(y) * frame.width + std::size_t(inside.left);
            const auto [left, right] = differing_span(&frame.pixels[row], &last.pixels[row], inside.width());
            if (left >= right) continue;
            spans.push_back({y, inside.left + left, inside.left + right});
            box = bounding(box, {inside.left + left, y, inside.left + right, y + 1});
        }
    }
    return box;
}

// count bytes of zeros at out, sixteen at a time (the system's own fill
// goes four at a time).
void zero(std::uint8_t* out, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_setzero_si128());
    for (; i < count; ++i) out[i] = 0;
}

}  // namespace

void Recorder::add(const Image& frame)
{
    ++seen_;
    // The first frame is every pixel of it; each after it what changed
    // since the one before.
    const bool first = parts_.empty();
    Rect box{0, 0, frame.width, frame.height};
    if (first) {
        last_ = frame;
        spans_.clear();
        for (int y = 0; y < frame.height; ++y) spans_.push_back({y, 0, frame.width});
    } else {
        if (!told_) drawn_.assign(1, box);
        box = changed_box(frame, last_, drawn_, spans_);
    }
    drawn_.clear();
    if (!first && box.empty()) {  // nothing changed: the last frame stays longer
        ++delays_.back();
        return;
    }
    // The pixels that changed, in runs along the box's rows, each kept
    // whole; the frame was last_ before them.
    job_.row_bytes = std::size_t(box.width()) * 4 + 1;
    job_.rows = std::size_t(box.height());
    job_.runs.clear();
    job_.pixels.clear();
    for (const auto& [y, left, right] : spans_) {
        const std::uint32_t* now = &frame.pixels[std::size_t(y) * frame.width];
        std::uint32_t* before = &last_.pixels[std::size_t(y) * frame.width];
        const std::size_t row_at = std::size_t(y - box.top) * job_.row_bytes + 1;
        int run_end = -1;  // where the last run ended, when it is on this row
        for (int x = left; x < right; ++x) {
            const std::uint32_t p = now[x];
            if (!first && p == before[x]) continue;
            if (x == run_end)
                job_.runs.back().bytes += 4;
            else
                job_.runs.push_back({std::uint32_t(row_at + std::size_t(x - box.left) * 4), 4});
            run_end = x + 1;
            job_.pixels.insert(job_.pixels.end(),
                               {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), std::uint8_t(255)});
            before[x] = p;
        }
    }
    delays_.push_back(1);
    if (threads_.empty()) {
        make_rows(job_, rows_);
        parts_.push_back(
            {box.left, box.top, box.width(), box.height(), compressor_.stream(rows_.data(), rows_.size())});
        return;
    }
    // It goes to the threads; a few frames at most wait there, so that
    // the memory they take stays small and is used again rather than made
    // afresh (but for frames so large that a few would not be small).
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] {
        return jobs_.empty() || (jobs_.size() < most_waiting && waiting_bytes_ + job_.size() <= most_waiting_bytes);
    });
    parts_.push_back({box.left, box.top, box.width(), box.height(), {}});
    job_.part = parts_.size() - 1;
    waiting_bytes_ += job_.size();
    jobs_.push_back(std::move(job_));
    job_ = Job();
    if (!spare_jobs_.empty()) {
        job_ = std::move(spare_jobs_.back());
        spare_jobs_.pop_back();
    }
    lock.unlock();
    changed_.notify_all();
}

// The box's rows as the frame's data holds them: each a filter byte
// (none), then its pixels, those that changed whole and the others
// transparent, so that what lies under them shows.
void Recorder::make_rows(const Job& job, std::vector<std::uint8_t>& rows)
{
    rows.resize(job.rows * job.row_bytes);
    zero(rows.data(), rows.size());
    const std::uint8_t* pixels = job.pixels.data();
    for (const Job::Run& run : job.runs) {
        std::memcpy(&rows[run.at], pixels, run.bytes);
        pixels += run.bytes;
    }
}

std::vector<std::uint8_t> Recorder::apng()
{
    finish();
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (parts_.empty()) return out;
    std::vector<std::uint8_t> header;
    put32(header, std::uint32_t(last_.width));
    put32(header, std::uint32_t(last_.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    chunk(out, "IHDR", header);
    std::vector<std::uint8_t> control;
    put32(control, std::uint32_t(parts_.size()));
    put32(control, 0);  // plays for ever
    chunk(out, "acTL", control);
    std::uint32_t sequence = 0;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const Part& part = parts_[i];
        std::vector<std::uint8_t> frame;
        put32(frame, sequence++);
        put32(frame, std::uint32_t(part.width));
        put32(frame, std::uint32_t(part.height));
        put32(frame, std::uint32_t(part.x));
        put32(frame, std::uint32_t(part.y));
        put16(frame, std::uint16_t(std::min(delays_[i], 65535)));
        put16(frame, std::uint16_t(rate_));
        frame.push_back(0);               // leave the frame as it is for the next
        frame.push_back(i == 0 ? 0 : 1);  // the first replaces, the others lay their changes over
        chunk(out, "fcTL", frame);
        if (i == 0) {
            chunk(out, "IDAT", part.data);
        } else {
            std::vector<std::uint8_t> data;
            put32(data, sequence++);
            data.insert(data.end(), part.data.begin(), part.data.end());
            chunk(out, "fdAT", data);
        }
    }
    chunk(out, "IEND", {});
    return out;
}

namespace {

// text in light grey on colour, drawn by the system into a strip of
// width x height and copied into image at (x, y).
void write_caption(Image& image, int x, int y, int width, int height, std::uint32_t colour, const std::string& text)
{
    GdiCanvas canvas(width, height);
    if (!canvas.ok()) return;
    HDC dc = canvas.dc();
    RECT box{0, 0, width, height};
    HBRUSH back = CreateSolidBrush(RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
    FillRect(dc, &box, back);
    DeleteObject(back);
    HFONT font = CreateFontA(height - 2,
                             0,
                             0,
                             0,
                             FW_BOLD,
                             FALSE,
                             FALSE,
                             FALSE,
                             ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS,
                             ANTIALIASED_QUALITY,
                             FIXED_PITCH,
                             "Courier New");
    HGDIOBJ previous_font = SelectObject(dc, font);
    SetTextColor(dc, RGB(200, 204, 210));
    SetBkMode(dc, TRANSPARENT);
    std::string shown = text;
    DrawTextA(dc, shown.data(), int(shown.size()), &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    const Image strip = canvas.picture();
    SelectObject(dc, previous_font);
    DeleteObject(font);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            if (image.contains(x + column, y + row)) image.at(x + column, y + row) = strip.at(column, row);
}

}  // namespace

Image frame_sheet(const std::vector<Image>& frames, const std::vector<std::string>& captions, int columns, int shrink)
{
    if (frames.empty()) return Image();
    constexpr std::uint32_t colour = 0xFF202428;
    const int w = frames[0].width / shrink, h = frames[0].height / shrink, gap = 8, caption = 18;
    const int rows = (int(frames.size()) + columns - 1) / columns;
    const int used_columns = std::min<int>(columns, int(frames.size()));
    Image sheet(used_columns * (w + gap) + gap, rows * (h + caption + gap) + gap, colour);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int x = gap + int(i % columns) * (w + gap), y = gap + int(i / columns) * (h + caption + gap);
        blend(sheet, scaled(frames[i], w, h), x, y);
        if (i < captions.size()) write_caption(sheet, x, y + h + 1, w, caption - 1, colour, captions[i]);
    }
    return sheet;
}

}  // namespace panelhost
