/* A gauge written in plain C against nothing but the records' layout and
   the system's own libraries: a background and one text field that shows
   a host variable as a whole number from 0 to 999. It proves the validator
   checks what it did not build, and, built once per fault, that each fault
   raises its check.

   PLAIN_FAULT selects one fault:
     0 none
     1 the text callback writes past its 11-byte buffer
     2 the text shows a number rounded by the x87 rounding mode in force
     3 the text callback divides by zero, which faults once the host unmasks it
     4 initialize makes a brush that kill never deletes
     5 kill leaves a count behind that the next lifecycle shows
     6 initialize reads its bitmap's header without asking whether
       FindResourceA found it */
#include <windows.h>

#ifndef PLAIN_FAULT
#define PLAIN_FAULT 0
#endif

#pragma pack(push, 4)

typedef struct ElementHeader ElementHeader;
typedef struct GaugeHeader GaugeHeader;

typedef struct {
    int id;
    void* value_ptr;
    int value_type;
    double value;
    double previous_value;
} ModuleVar;

struct ElementHeader {
    int type;
    int resource_id;
    int x, y;
    int previous_x, previous_y;
    int origin_x, origin_y;
    GaugeHeader* gauge;
    ElementHeader* previous_element;
    ElementHeader** next_list;
    void* failures;
    unsigned draw_flags;
    int special_flags;
    int reserved;
};

typedef struct {
    ElementHeader header;
    void* image_record;
    unsigned host_words[4];
} StaticImage;

typedef struct {
    ElementHeader header;
    ModuleVar sources[3];
    unsigned reserved_144[9];
    double(__stdcall* callback)(double value);
    char* text;
    unsigned reserved_188;
    int box_width, box_height;
    unsigned reserved_200[2];
    unsigned text_color, back_color, highlight_color;
    unsigned reserved_220[7];
    char font_name[32];
    int font_weight, font_charset;
    unsigned text_format;
    int max_chars;
    unsigned reserved_296[4];
} StringElement;

struct GaugeHeader {
    unsigned version;
    const char* name;
    ElementHeader** elements;
    void(__stdcall* query)(void);
    void(__stdcall* install)(unsigned resource_handle);
    void(__stdcall* initialize)(void);
    void(__stdcall* update)(void);
    void(__stdcall* generate)(unsigned phase);
    void(__stdcall* draw)(void);
    void(__stdcall* kill)(void);
    unsigned reserved;
    unsigned size_mm;
    unsigned host_words[10];
};

typedef unsigned(__stdcall* Service)();

/* The host's services table: 41 slots, the element services from 24. */
typedef struct {
    Service unused_0_to_23[24];
    unsigned(__stdcall* query_elements)(ElementHeader* root);
    unsigned(__stdcall* install_elements)(ElementHeader* root, unsigned resource_handle);
    unsigned(__stdcall* initialize_elements)(ElementHeader* root);
    unsigned(__stdcall* update_elements)(ElementHeader* root);
    unsigned(__stdcall* generate_elements)(ElementHeader* root, unsigned phase);
    unsigned(__stdcall* draw_elements)(ElementHeader* root);
    Service erase_elements;
    unsigned(__stdcall* kill_elements)(ElementHeader* root);
    Service unused_32_to_40[9];
} Services;

typedef struct {
    unsigned module_id;
    void(__stdcall* module_init)(void);
    void(__stdcall* module_deinit)(void);
    unsigned module_flags;
    int module_priority;
    unsigned module_version;
    GaugeHeader* gauges[2];
} ModuleLinkage;

typedef struct {
    unsigned id;
    Services* table;
} ImportEntry;

#pragma pack(pop)

_Static_assert(sizeof(ElementHeader) == 60, "element header");
_Static_assert(sizeof(ModuleVar) == 28, "module variable");
_Static_assert(__builtin_offsetof(StringElement, callback) == 180, "text callback");
_Static_assert(__builtin_offsetof(StringElement, text_color) == 208, "text colour");
_Static_assert(__builtin_offsetof(StringElement, font_name) == 248, "font name");
_Static_assert(sizeof(StringElement) == 312, "text element");
_Static_assert(sizeof(GaugeHeader) == 88, "gauge header");
_Static_assert(sizeof(Services) == 41 * 4, "services table");

extern GaugeHeader gauge;
ImportEntry ImportTable[2] = {{0x0F, 0}, {0, 0}};

static void __stdcall nothing(void) {}

ModuleLinkage Linkage = {0x13, nothing, nothing, 0, 0, 0, {&gauge, 0}};

static double __stdcall show_whole(double value);

static StringElement readout = {
    .header = {.type = 2, .resource_id = -1, .x = 8, .y = 8, .gauge = &gauge},
    .sources = {{.id = 137}},
    .callback = show_whole,
    .box_width = 40,
    .box_height = 12,
    .text_color = 0x0000FF00,
    .font_name = "Courier New",
    .font_weight = 400,
    .font_charset = 1,
    .text_format = 0x25,
    .max_chars = 5,
};

static ElementHeader* over_background[] = {&readout.header, 0};

static StaticImage background = {
    .header = {.type = 0, .resource_id = 100, .gauge = &gauge, .next_list = over_background, .draw_flags = 1},
};

static ElementHeader* root = &background.header;

#if PLAIN_FAULT == 4
static HBRUSH leaked;
#endif
#if PLAIN_FAULT == 5
static int lifecycles;
#endif
#if PLAIN_FAULT == 6
static HINSTANCE instance_of_module;
static volatile LONG background_width;
#endif

/* The whole number of value from 0 to 999, NaN as 0, written as digits. */
static double __stdcall show_whole(double value)
{
    double v = readout.sources[0].value;
    int whole, length = 0, i;
    char digits[4];
    if (!(v >= 0)) v = 0;
    if (v > 999) v = 999;
#if PLAIN_FAULT == 2
    /* fistp rounds as the control word says: 0.5 is 0 or 1. */
    v = (v - (int)v) + 0.5;
    __asm__("fistpl %0" : "=m"(whole) : "t"(v) : "st");
#else
    whole = (int)v;
#endif
#if PLAIN_FAULT == 3
    {
        volatile double zero = 0;
        v = 1.0 / zero;
        whole += v > 0;
    }
#endif
#if PLAIN_FAULT == 5
    whole = lifecycles;
#endif
    do digits[length++] = (char)('0' + whole % 10); while ((whole /= 10) != 0 && length < 3);
    for (i = 0; i < length; ++i) readout.text[i] = digits[length - 1 - i];
    readout.text[length] = '\0';
#if PLAIN_FAULT == 1
    for (i = 0; i < 12; ++i) readout.text[i] = 'x';
#endif
    return value;
}

static void __stdcall query(void) { ImportTable[0].table->query_elements(root); }
static void __stdcall install(unsigned resource_handle)
{
    ImportTable[0].table->install_elements(root, resource_handle);
}
static void __stdcall initialize(void)
{
    ImportTable[0].table->initialize_elements(root);
#if PLAIN_FAULT == 4
    leaked = CreateSolidBrush(0);
#endif
#if PLAIN_FAULT == 6
    {
        HRSRC found = FindResourceA(instance_of_module, MAKEINTRESOURCEA(100), (LPCSTR)RT_BITMAP);
        const BITMAPINFOHEADER* header = (const BITMAPINFOHEADER*)LockResource(LoadResource(instance_of_module, found));
        background_width = header->biWidth;
    }
#endif
}
static void __stdcall update(void) { ImportTable[0].table->update_elements(root); }
static void __stdcall generate(unsigned phase) { ImportTable[0].table->generate_elements(root, phase); }
static void __stdcall draw(void) { ImportTable[0].table->draw_elements(root); }
static void __stdcall kill(void)
{
    ImportTable[0].table->kill_elements(root);
#if PLAIN_FAULT == 5
    ++lifecycles;
#endif
}

GaugeHeader gauge = {610, "plain_gauge", &root, query, install, initialize, update, generate, draw, kill, 0, 50};

/* The library's entry point: nothing to set up or tear down. */
BOOL __stdcall plain_gauge_entry(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
#if PLAIN_FAULT == 6
    if (reason == DLL_PROCESS_ATTACH) instance_of_module = instance;
#endif
    (void)instance, (void)reason, (void)reserved;
    return TRUE;
}
