#include "text_format.h"

#include <bit>
#include <cstring>

#include "records.h"

namespace gaugekit {

namespace {

// Writes into a text buffer, dropping what does not fit before the NUL.
struct TextWriter {
    char* text;
    int length = 0;

    void put(char c)
    {
        if (length < int(text_buffer_size) - 1) text[length++] = c;
    }
    void put(const char* part)
    {
        while (*part) put(*part++);
    }
    void repeat(char c, int count)
    {
        for (; count > 0; --count) put(c);
    }
    void finish() { text[length] = '\0'; }
};

// An unsigned integer of up to 34 32-bit words, least significant first:
// wide enough for the largest double times 10^3.
struct WideInteger {
    std::uint32_t words[34] = {};
    int count = 0;  // words in use; the top one is not 0
};

// The decimal digits of a number, most significant first, in
// digit[first .. first + count); "0" for 0.
struct Digits {
    char digit[34 * 10];
    int first = 0;
    int count = 0;

    char operator[](int i) const { return digit[first + i]; }
};

// The digits of a number below 2^32, by 32-bit divisions alone, written
// from the last backwards where they stay (a copy in order would read back
// the bytes just stored one by one, and wait for them).
Digits digits_of(std::uint32_t value)
{
    Digits digits;
    int at = 10;
    do digits.digit[--at] = char('0' + value % 10), value /= 10;
    while (value != 0);
    digits.first = at;
    digits.count = 10 - at;
    return digits;
}

Digits digits_of(WideInteger number)
{
    constexpr std::uint32_t chunk = 1000000000u;  // nine digits
    std::uint32_t chunks[40];
    int chunk_count = 0;
    while (number.count > 0 && number.words[number.count - 1] == 0) --number.count;
    if (number.count <= 1) return digits_of(number.count == 0 ? 0u : number.words[0]);
    while (number.count > 0) {
        std::uint64_t remainder = 0;
        for (int i = number.count - 1; i >= 0; --i) {
            const std::uint64_t current = (remainder << 32) | number.words[i];
            number.words[i] = std::uint32_t(current / chunk);
            remainder = current % chunk;
        }
        chunks[chunk_count++] = std::uint32_t(remainder);
        while (number.count > 0 && number.words[number.count - 1] == 0) --number.count;
    }
    Digits digits;
    for (int c = chunk_count - 1; c >= 0; --c) {
        char nine[9];
        std::uint32_t value = chunks[c];
        for (int i = 8; i >= 0; --i, value /= 10) nine[i] = char('0' + value % 10);
        int first = 0;
        if (digits.count == 0)
            while (first < 8 && nine[first] == '0') ++first;
        for (int i = first; i < 9; ++i) digits.digit[digits.count++] = nine[i];
    }
    if (digits.count == 0) digits.digit[digits.count++] = '0';
    return digits;
}

WideInteger wide(std::uint64_t value)
{
    WideInteger number;
    number.words[0] = std::uint32_t(value);
    number.words[1] = std::uint32_t(value >> 32);
    number.count = 2;
    return number;
}

// The bits of a double below its exponent.
constexpr std::uint64_t fraction_bits = (std::uint64_t(1) << 52) - 1;

constexpr std::uint64_t powers_of_ten[] = {1, 10, 100, 1000};
constexpr int max_precision = 3;

std::int32_t truncated_int32_of_bits(std::uint64_t bits)
{
    // From the double's bits alone: the x87 unit's own conversion must
    // switch its rounding to truncation and back.
    const std::uint64_t fraction = bits & fraction_bits;
    const bool negative = (bits >> 63) != 0;
    const int exponent = int((bits >> 52) & 0x7FF) - 1023;
    if (exponent < 0) return 0;  // |value| < 1
    if (exponent >= 31) {
        if (exponent == 1024 && fraction != 0) return 0;  // not a number
        // Beyond the range, or -2^31 itself (any negative value of this
        // size truncates to -2^31 or below).
        return negative ? INT32_MIN : INT32_MAX;
    }
    const std::uint32_t magnitude = std::uint32_t((fraction | (std::uint64_t(1) << 52)) >> (52 - exponent));
    return std::int32_t(negative ? 0u - magnitude : magnitude);
}

// A finite double as mantissa * 2^exponent.
struct BinaryValue {
    std::uint64_t mantissa;
    int exponent;
};

BinaryValue binary_value(std::uint64_t bits)
{
    const int biased_exponent = int((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & fraction_bits;
    if (biased_exponent == 0) return {fraction, -1074};  // subnormal
    return {fraction | (std::uint64_t(1) << 52), biased_exponent - 1075};
}

// The digits of |value| * 10^precision rounded to the nearest integer,
// halfway away from zero, exactly: mantissa * 10^3 stays below 2^63.
Digits scaled_digits(std::uint64_t bits, int precision)
{
    const BinaryValue binary = binary_value(bits);
    const std::uint64_t scaled = binary.mantissa * powers_of_ten[precision];
    if (binary.exponent < 0) {
        const int shift = -binary.exponent;
        if (shift >= 64) return digits_of(0u);  // below a half: scaled < 2^63
        std::uint64_t whole = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t(1) << shift) - 1);
        if (rest >= (std::uint64_t(1) << (shift - 1))) ++whole;
        // Below 2^32 (every number a gauge shows) the digits take 32-bit
        // divisions alone.
        return whole >> 32 == 0 ? digits_of(std::uint32_t(whole)) : digits_of(wide(whole));
    }
    // A whole number: scaled shifted left by exponent (at most 971).
    WideInteger number;
    const int word_shift = binary.exponent / 32, bit_shift = binary.exponent % 32;
    const std::uint32_t low = std::uint32_t(scaled), high = std::uint32_t(scaled >> 32);
    number.words[word_shift] = low << bit_shift;
    number.words[word_shift + 1] = bit_shift == 0 ? high : (high << bit_shift) | (low >> (32 - bit_shift));
    number.words[word_shift + 2] = bit_shift == 0 ? 0 : high >> (32 - bit_shift);
    number.count = word_shift + 3;
    return digits_of(number);
}

// The writers take the text writer and give it back by value, so that it
// stays in registers: one in memory would be read back after every
// character stored, since a char store may change any object.

// digits with a decimal point before the last precision of them, at least
// one digit before it, right-aligned in width.
TextWriter put_number(TextWriter out, bool negative, const Digits& digits, int precision, int width, bool zero_pad)
{
    const int shown = digits.count > precision ? digits.count : precision + 1;
    const int length = int(negative) + shown + (precision > 0 ? 1 : 0);
    if (!zero_pad) out.repeat(' ', width - length);
    if (negative) out.put('-');
    if (zero_pad) out.repeat('0', width - length);
    const int leading_zeros = shown - digits.count;
    for (int i = 0; i < shown; ++i) {
        if (i == shown - precision) out.put('.');
        out.put(i < leading_zeros ? '0' : digits[i - leading_zeros]);
    }
    return out;
}

// An integer has at most ten digits: written straight from them.
TextWriter put_integer(TextWriter out, std::uint64_t bits, int width, bool zero_pad)
{
    const std::int32_t value = truncated_int32_of_bits(bits);
    std::uint32_t magnitude = value < 0 ? 0u - std::uint32_t(value) : std::uint32_t(value);
    char reversed[10];
    int count = 0;
    do reversed[count++] = char('0' + magnitude % 10), magnitude /= 10;
    while (magnitude != 0);
    const int length = int(value < 0) + count;
    if (!zero_pad) out.repeat(' ', width - length);
    if (value < 0) out.put('-');
    if (zero_pad) out.repeat('0', width - length);
    while (count > 0) out.put(reversed[--count]);
    return out;
}

TextWriter put_fixed(TextWriter out, std::uint64_t bits, int precision, int width, bool zero_pad)
{
    const bool negative = (bits >> 63) != 0;
    if (((bits >> 52) & 0x7FF) == 0x7FF) {  // NaN or an infinity
        const bool not_a_number = (bits & fraction_bits) != 0;
        const char* word = not_a_number ? "nan" : negative ? "-inf" : "inf";
        int length = 0;
        while (word[length]) ++length;
        out.repeat(' ', width - length);
        out.put(word);
        return out;
    }
    return put_number(out, negative, scaled_digits(bits, precision), precision, width, zero_pad);
}

}  // namespace

std::int32_t truncated_int32(double value) { return truncated_int32_of_bits(std::bit_cast<std::uint64_t>(value)); }

void copy_text(char* buffer, const char* text)
{
    TextWriter out{buffer};
    out.put(text);
    out.finish();
}

void format_text(char* buffer, const char* format, const double* arguments, int argument_count)
{
    TextWriter out{buffer};
    int next = 0;
    for (const char* f = format; *f; ++f) {
        if (*f != '%') {
            out.put(*f);
            continue;
        }
        if (*++f == '%') {
            out.put('%');
            continue;
        }
        const bool zero_pad = *f == '0';
        if (zero_pad) ++f;
        auto number = [&f] {
            int value = 0;
            for (; *f >= '0' && *f <= '9'; ++f) value = value < 100 ? value * 10 + (*f - '0') : value;
            return value;
        };
        const int width = number();
        int precision = max_precision;
        if (*f == '.') ++f, precision = number();
        if (precision > max_precision) precision = max_precision;
        if (*f == '\0') break;
        // The argument's bits, read as the two words they are: its
        // conversions work on the bits, and a load through the x87 unit
        // would wait for the words a caller may have stored one by one.
        std::uint64_t argument = 0;
        if (next < argument_count) std::memcpy(&argument, &arguments[next++], sizeof argument);
        if (*f == 'd') out = put_integer(out, argument, width, zero_pad);
        if (*f == 'f') out = put_fixed(out, argument, precision, width, zero_pad);
    }
    out.finish();
}

}  // namespace gaugekit
