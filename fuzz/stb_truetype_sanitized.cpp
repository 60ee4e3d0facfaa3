// The glyph baker compiled into the program that fuzzes it (and into the
// tests that replay its corpus), so that the sanitizers see its reads; these
// definitions take the place of the system library's.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
