// A library built as the modules must not be: for a processor with the P6's
// instructions and with the C runtime linked. The check of the shipped
// modules must refuse each of these.
#include <cstring>

extern "C" __declspec(dllexport) double larger(double a, double b) { return a > b ? a : b; }

extern "C" __declspec(dllexport) int smaller(int a, int b) { return a < b ? a : b; }

extern "C" __declspec(dllexport) unsigned length(const char* text) { return unsigned(std::strlen(text)); }

extern "C" int __stdcall p6_library_entry(void*, unsigned long, void*) { return 1; }
