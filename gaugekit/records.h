// The records a gauge module shares with the host.
//
// Every record here lives in the module's writable static data: the host keeps
// the addresses it is given from install to kill and writes the fields marked
// "host's" below. The module initialises those to zero and never writes them.
// Layouts are those of the 32-bit build and are checked at the end of the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "layout_types.h"

namespace gaugekit {

#pragma pack(push, 4)

struct GaugeHeader;
struct ElementHeader;
struct ModuleVar;
struct PanelServices;

// ---- Routines that cross between module and host ------------------------

using ModuleRoutine = void(__stdcall*)();
using GaugeRoutine = void(__stdcall*)();
using InstallRoutine = void(__stdcall*)(std::uint32_t resource_handle);
using GenerateRoutine = void(__stdcall*)(std::uint32_t phase);

// Called by the host after it has refreshed source->value. A needle's callback
// returns the value to look up in its table; an icon's the image index (-1
// hides the icon).
using ValueCallback = double(__stdcall*)(ModuleVar* source);

// A text field's callback: writes its element's text buffer and returns the
// number the text was made from.
using TextCallback = double(__stdcall*)(double value);

struct MousePosition {
    std::int32_t x;
    std::int32_t y;
};

// position: the pointer, in pixels of the background image, y downward.
// flags: the host's mouse-event bits for this event.
using MouseCallback = std::int32_t(__stdcall*)(MousePosition* position, std::uint32_t flags);

// ---- Module linkage ------------------------------------------------------

// Checked by the validator: gauges[0] a gauge header of the module's,
// 4-byte aligned (frame.records); the record in writable data
// (module.exports).
struct ModuleLinkage {
    std::uint32_t module_id;
    ModuleRoutine module_init;
    ModuleRoutine module_deinit;
    std::uint32_t module_flags;
    std::int32_t module_priority;
    std::uint32_t module_version;
    GaugeHeader* gauges[2];  // this module's one gauge, then null
};

// Checked: ImportTable[0].id the panel services entry, in writable data
// (frame.services_entry).
struct ImportEntry {
    std::uint32_t id;
    PanelServices* table;  // host's: stored by the host before any routine runs
};

// Checked: elements and the root it holds inside the module and aligned
// (frame.records); query to kill in the module's code (frame.routines); no
// bytes shared with ImportTable or resources (frame.overlap).
struct GaugeHeader {
    std::uint32_t version;
    const char* name;
    ElementHeader** elements;  // the gauge's root_element variable
    GaugeRoutine query;
    InstallRoutine install;
    GaugeRoutine initialize;
    GaugeRoutine update;
    GenerateRoutine generate;
    GaugeRoutine draw;
    GaugeRoutine kill;
    std::uint32_t reserved;
    std::uint32_t size_mm;
    std::uint32_t host_words[10];  // host's
};

// ---- Elements ------------------------------------------------------------

enum ElementType : std::int32_t {
    element_static_image = 0,
    element_needle = 1,
    element_string = 2,
    element_slider = 3,
    element_icon = 4,
};

// A point of the gauge or of a bitmap, as the layouts write it down.
using PixelPoint = layout::Point;

// A failure list ends at the first record whose key is 0, whatever its action.
struct FailureRecord {
    std::int32_t key;
    std::int32_t action;
};

// Checked: a stand-alone one in writable data, aligned, clear of other
// records (var.records); looked up only once bound (calls.order).
struct ModuleVar {
    std::int32_t id;          // set by the module
    void* value_ptr;          // host's
    std::int32_t value_type;  // host's
    double value;             // written by the host; the one field callbacks read
    double previous_value;    // host's
};

// Checked at install_elements: type known, the record inside writable data
// and aligned, next_list and failures ended, no element listed twice, at
// most 256 (tree.records); resource_id a bitmap that decodes
// (tree.bitmaps); no record shared with another (tree.overlap).
struct ElementHeader {
    std::int32_t type;
    std::int32_t resource_id;      // bitmap resource, -1 for text elements
    PixelPoint position;           // where image_origin is placed on the gauge
    PixelPoint previous_position;  // host's
    PixelPoint image_origin;
    GaugeHeader* gauge;
    ElementHeader* previous_element;  // host's
    ElementHeader** next_list;        // null-terminated, drawn over this one; null if none
    FailureRecord* failures;          // or null
    std::uint32_t draw_flags;
    std::int32_t special_flags;
    std::int32_t reserved;
};

// What the host's image record holds at byte 4.
struct ImageSize {
    std::int32_t width;
    std::int32_t height;
};

struct StaticImageElement {
    ElementHeader header;
    void* image_record;  // host's: set during install_elements; ImageSize at byte 4
    std::uint32_t host_words[4];
};

struct NonlinearityPoint {
    std::int32_t x;  // a point of the gauge, in the coordinates of position
    std::int32_t y;
    double value;
    double angle;  // host's
};

// Checked: table of 2 to 256 points in writable data, callback in code
// (tree.records).
struct NeedleElement {
    ElementHeader header;
    ModuleVar source;
    ValueCallback callback;
    std::uint32_t reserved[3];
    PixelPoint reference_point;  // on the needle's axis, towards its tip
    NonlinearityPoint* table;
    std::int32_t table_size;
    std::int32_t slew_limit;
    std::uint32_t host_words[25];
};

// Shows bitmap resource_id + 3 * index, index being the callback's answer.
// Checked: icon_count 1 to 64, every third bitmap id present
// (tree.records, tree.bitmaps); each answer an image index or -1
// (icon.answer).
struct IconElement {
    ElementHeader header;
    ModuleVar source;
    ValueCallback callback;
    std::uint32_t reserved[5];
    std::int32_t icon_count;
    std::uint32_t host_words[5];
};

// A bitmap drawn at position + (x value * x_scale, y value * y_scale).
// With a null callback the host uses the source's value unconverted.
// Checked: callbacks in code (tree.records).
struct SliderElement {
    ElementHeader header;
    ModuleVar x_source;
    ValueCallback x_callback;
    std::uint32_t x_padding;  // keeps x_scale on a multiple of 8
    double x_scale;
    ModuleVar y_source;
    ValueCallback y_callback;
    double y_scale;  // gauge pixels per unit, y growing downward
    std::uint32_t host_words[6];
};

// The size of the text buffer the host hands a text field, the only size a
// module may rely on: what the longest text a field shows in range needs, 10
// characters and the NUL. The module writes at most this many bytes, the
// terminating NUL included, and cuts a longer text (a value far out of range)
// there. The host must provide at least this many.
inline constexpr std::size_t text_buffer_size = 11;

// Checked: callback in code (tree.records); after it, at most 10
// characters and the NUL in text (text.buffer).
struct StringElement {
    ElementHeader header;
    ModuleVar sources[3];
    std::uint32_t reserved_144[9];
    TextCallback callback;
    char* text;  // host's: the field's buffer of text_buffer_size bytes, set before the callback runs
    std::uint32_t reserved_188;
    ImageSize box_size;
    std::uint32_t reserved_200[2];
    std::uint32_t text_color;  // 0x00BBGGRR
    std::uint32_t back_color;
    std::uint32_t highlight_color;
    std::uint32_t reserved_220[7];
    char font_name[32];
    std::int32_t font_weight;
    std::int32_t font_charset;
    std::uint32_t text_format;
    std::int32_t max_chars;
    std::uint32_t reserved_296[4];
};

// ---- Mouse rectangles ----------------------------------------------------

enum MouseRectKind : std::int32_t {
    mouse_end_of_list = 0,
    mouse_parent = 1,
    mouse_child = 2,
    mouse_end_of_parent = 3,
};

// Checked at install_mouse_list: the list ended, parents closed, children
// inside a parent, kind known, sizes not negative, callbacks in code, no
// overlap with a record the host writes (mouse.list).
struct MouseRect {
    std::int32_t kind;
    std::int32_t x;  // relative to the enclosing parent
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    std::int32_t cursor;  // -1 for none
    std::uint32_t help_id;
    std::uint32_t mouse_flags;
    std::uint32_t event_id;  // performed by the host when clicked; 0 for none
    MouseCallback callback;
    std::uint32_t user_data;
};

#pragma pack(pop)

// ---- Layout checks (32-bit build) ---------------------------------------

static_assert(sizeof(void*) == 4, "gauge modules are 32-bit");

static_assert(sizeof(ModuleLinkage) == 32);
static_assert(offsetof(ModuleLinkage, module_init) == 4);
static_assert(offsetof(ModuleLinkage, module_deinit) == 8);
static_assert(offsetof(ModuleLinkage, module_flags) == 12);
static_assert(offsetof(ModuleLinkage, module_priority) == 16);
static_assert(offsetof(ModuleLinkage, module_version) == 20);
static_assert(offsetof(ModuleLinkage, gauges) == 24);

static_assert(sizeof(ImportEntry) == 8);
static_assert(offsetof(ImportEntry, table) == 4);

static_assert(sizeof(GaugeHeader) == 88);
static_assert(offsetof(GaugeHeader, name) == 4);
static_assert(offsetof(GaugeHeader, elements) == 8);
static_assert(offsetof(GaugeHeader, query) == 12);
static_assert(offsetof(GaugeHeader, install) == 16);
static_assert(offsetof(GaugeHeader, initialize) == 20);
static_assert(offsetof(GaugeHeader, update) == 24);
static_assert(offsetof(GaugeHeader, generate) == 28);
static_assert(offsetof(GaugeHeader, draw) == 32);
static_assert(offsetof(GaugeHeader, kill) == 36);
static_assert(offsetof(GaugeHeader, reserved) == 40);
static_assert(offsetof(GaugeHeader, size_mm) == 44);
static_assert(offsetof(GaugeHeader, host_words) == 48);

static_assert(sizeof(FailureRecord) == 8);
static_assert(offsetof(FailureRecord, action) == 4);

static_assert(sizeof(ModuleVar) == 28);
static_assert(offsetof(ModuleVar, value_ptr) == 4);
static_assert(offsetof(ModuleVar, value_type) == 8);
static_assert(offsetof(ModuleVar, value) == 12);
static_assert(offsetof(ModuleVar, previous_value) == 20);

static_assert(sizeof(ElementHeader) == 60);
static_assert(offsetof(ElementHeader, resource_id) == 4);
static_assert(offsetof(ElementHeader, position) == 8);
static_assert(offsetof(ElementHeader, previous_position) == 16);
static_assert(offsetof(ElementHeader, image_origin) == 24);
static_assert(offsetof(ElementHeader, gauge) == 32);
static_assert(offsetof(ElementHeader, previous_element) == 36);
static_assert(offsetof(ElementHeader, next_list) == 40);
static_assert(offsetof(ElementHeader, failures) == 44);
static_assert(offsetof(ElementHeader, draw_flags) == 48);
static_assert(offsetof(ElementHeader, special_flags) == 52);
static_assert(offsetof(ElementHeader, reserved) == 56);

static_assert(sizeof(StaticImageElement) == 80);
static_assert(offsetof(StaticImageElement, image_record) == 60);

static_assert(sizeof(NonlinearityPoint) == 24);
static_assert(offsetof(NonlinearityPoint, y) == 4);
static_assert(offsetof(NonlinearityPoint, value) == 8);
static_assert(offsetof(NonlinearityPoint, angle) == 16);

static_assert(sizeof(NeedleElement) == 224);
static_assert(offsetof(NeedleElement, source) == 60);
static_assert(offsetof(NeedleElement, callback) == 88);
static_assert(offsetof(NeedleElement, reserved) == 92);
static_assert(offsetof(NeedleElement, reference_point) == 104);
static_assert(offsetof(NeedleElement, table) == 112);
static_assert(offsetof(NeedleElement, table_size) == 116);
static_assert(offsetof(NeedleElement, slew_limit) == 120);
static_assert(offsetof(NeedleElement, host_words) == 124);

static_assert(sizeof(IconElement) == 136);
static_assert(offsetof(IconElement, source) == 60);
static_assert(offsetof(IconElement, callback) == 88);
static_assert(offsetof(IconElement, icon_count) == 112);
static_assert(offsetof(IconElement, host_words) == 116);

static_assert(sizeof(SliderElement) == 168);
static_assert(offsetof(SliderElement, x_source) == 60);
static_assert(offsetof(SliderElement, x_scale) == 96);
static_assert(offsetof(SliderElement, y_source) == 104);
static_assert(offsetof(SliderElement, y_callback) == 132);
static_assert(offsetof(SliderElement, y_scale) == 136);
static_assert(offsetof(SliderElement, host_words) == 144);

static_assert(sizeof(StringElement) == 312);
static_assert(offsetof(StringElement, header) == 0);
static_assert(offsetof(StringElement, sources) == 60);
static_assert(offsetof(StringElement, reserved_144) == 144);
static_assert(offsetof(StringElement, callback) == 180);
static_assert(offsetof(StringElement, text) == 184);
static_assert(offsetof(StringElement, reserved_188) == 188);
static_assert(offsetof(StringElement, box_size) == 192);
static_assert(offsetof(StringElement, reserved_200) == 200);
static_assert(offsetof(StringElement, text_color) == 208);
static_assert(offsetof(StringElement, back_color) == 212);
static_assert(offsetof(StringElement, highlight_color) == 216);
static_assert(offsetof(StringElement, reserved_220) == 220);
static_assert(offsetof(StringElement, font_name) == 248);
static_assert(offsetof(StringElement, font_weight) == 280);
static_assert(offsetof(StringElement, font_charset) == 284);
static_assert(offsetof(StringElement, text_format) == 288);
static_assert(offsetof(StringElement, max_chars) == 292);
static_assert(offsetof(StringElement, reserved_296) == 296);
static_assert(text_buffer_size >= 11);

static_assert(sizeof(MouseRect) == 44);
static_assert(offsetof(MouseRect, x) == 4);
static_assert(offsetof(MouseRect, y) == 8);
static_assert(offsetof(MouseRect, width) == 12);
static_assert(offsetof(MouseRect, height) == 16);
static_assert(offsetof(MouseRect, cursor) == 20);
static_assert(offsetof(MouseRect, help_id) == 24);
static_assert(offsetof(MouseRect, mouse_flags) == 28);
static_assert(offsetof(MouseRect, event_id) == 32);
static_assert(offsetof(MouseRect, callback) == 36);
static_assert(offsetof(MouseRect, user_data) == 40);

}  // namespace gaugekit
