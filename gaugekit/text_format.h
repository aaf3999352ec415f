// Texts for the host's text buffers, written printf-style without the C
// runtime: no allocation, no locale (the decimal point is always '.'), and
// defined for every double, whatever it holds.
#pragma once

#include <cstdint>

namespace gaugekit {

// The double truncated toward zero to a 32-bit signed integer. Beyond the
// range it saturates; what is not a number gives 0.
std::int32_t truncated_int32(double value);

// Copies text as it stands into buffer, a text buffer of text_buffer_size
// bytes, cutting it there. The result is always NUL-terminated.
void copy_text(char* buffer, const char* text);

// Writes format into buffer as copy_text does, with its conversions filled
// in from arguments, one argument each, in order (0 once they run out):
//   "%%"                           one percent sign
//   "%[0][width]d"                 the argument as truncated_int32 gives it
//   "%[0][width][.precision]f"     the argument rounded to the nearest shown
//                                  digit (precision 0 to 3, 3 when more or
//                                  none is given; a value exactly
//                                  halfway rounds away from zero), worked out
//                                  from the double's exact value; "nan",
//                                  "inf" and "-inf" for what is no number
// A number is right-aligned in width, padded with spaces, or with zeros after
// the sign for the 0 flag. A negative value keeps its sign when it rounds to
// zero ("-0.0"), as printf does.
void format_text(char* buffer, const char* format, const double* arguments, int argument_count);

}  // namespace gaugekit
