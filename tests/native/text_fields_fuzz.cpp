// The monitor's text fields with any doubles in every host variable it
// reads, on every page and in either unit, and with the x87 unit in any
// setting the host may leave it in: each text stays inside the host's text
// buffer of 11 bytes, guard untouched, and ends in a NUL; no callback
// faults, changes the control word or leaves an exception flag raised that
// the word unmasks.
//
// Input: one byte of x87 setting (bits 0-1 the precision control, bits 2-3
// the rounding control, bit 4 invalid operation, division by zero and
// overflow unmasked), one argument double for the callbacks, then a double
// for each bound variable in binding order (0 where the input runs out).
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "identifiers.h"
#include "native_host.h"
#include "simulator/text_box.h"
#include "simulator/x87_control.h"

using namespace gaugekit;

// The buffer a module may rely on: 10 characters and the NUL, the guard
// right behind it.
static_assert(sizeof panelhost::TextBuffer::bytes == 11);
static_assert(offsetof(panelhost::TextBuffer, guard) == 11);

namespace {

double read_double(const std::uint8_t*& data, std::size_t& size)
{
    double value = 0.0;
    const std::size_t n = size < sizeof value ? size : sizeof value;
    std::memcpy(&value, data, n);
    data += n, size -= n;
    return value;
}

// 0 and 1 single (1 is the precision control's reserved value), 2 double,
// 3 extended.
unsigned short x87_control_for(std::uint8_t setting)
{
    using panelhost::X87Precision;
    const X87Precision precisions[] = {
        X87Precision::single, X87Precision::single, X87Precision::double_, X87Precision::extended};
    return panelhost::x87_control_word_for({.precision = precisions[setting & 3u],
                                            .rounding = panelhost::X87Rounding((setting >> 2) & 3u),
                                            .exceptions_unmasked = (setting & 0x10) != 0});
}

unsigned short x87_status()
{
    unsigned short status;
    __asm__ volatile("fnstsw %0" : "=am"(status));
    return status;
}

void set_x87_control(unsigned short control) { __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(control)); }

// The mouse list's clickable areas in list order: the five page labels,
// then the unit toggle.
std::vector<MouseRect*> click_areas()
{
    std::vector<MouseRect*> areas;
    for (MouseRect* rect = nativehost::captured().mouse_list; rect->kind != mouse_end_of_list; ++rect)
        if (rect->kind == mouse_child && rect->callback) areas.push_back(rect);
    return areas;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool installed = (nativehost::install_gauge(240, 120), true);
    (void)installed;
    static const std::vector<MouseRect*> areas = click_areas();
    static const std::vector<StringElement*> fields = nativehost::text_fields();
    if (areas.size() != 6 || fields.size() != 6) {
        std::fprintf(
            stderr, "the monitor installed %zu click areas and %zu text fields\n", areas.size(), fields.size());
        std::abort();
    }

    const std::uint8_t setting = size > 0 ? data[0] : 0;
    const unsigned short control = x87_control_for(setting), own_control = panelhost::x87_control_word();
    if (size > 0) ++data, --size;
    const double argument = read_double(data, size);
    nativehost::Captured& host = nativehost::captured();
    host.values.assign(host.vars.size(), 0.0);
    for (double& value : host.values) value = read_double(data, size);
    nativehost::update_gauge();

    MousePosition position{0, 0};
    for (std::size_t unit = 0; unit < 2; ++unit) {
        for (std::size_t page = 0; page < 5; ++page) {
            areas[page]->callback(&position, mouse_bits::click);
            for (std::size_t f = 0; f < fields.size(); ++f) {
                panelhost::TextBuffer buffer;
                panelhost::prepare_text_buffer(*fields[f], buffer);
                set_x87_control(control);
                fields[f]->callback(argument);
                const unsigned short left = panelhost::x87_control_word(),
                                     raised = x87_status() & ~control & panelhost::x87_exception_bits;
                set_x87_control(own_control);
                if (left != control || raised != 0) {
                    std::fprintf(stderr,
                                 "page %zu unit %zu field %zu, x87 word 0x%04x: left the word 0x%04x, flags 0x%02x\n",
                                 page + 1,
                                 unit,
                                 f,
                                 control,
                                 left,
                                 raised);
                    std::abort();
                }
                const std::string problem = panelhost::text_buffer_problem(buffer);
                if (!problem.empty()) {
                    std::fprintf(stderr, "page %zu unit %zu field %zu: %s\n", page + 1, unit, f, problem.c_str());
                    std::abort();
                }
            }
        }
        areas[5]->callback(&position, mouse_bits::click);
    }
    return 0;
}
