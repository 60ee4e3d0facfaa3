// The code of the stb headers that the renderer uses (images, image writing,
// TrueType). The desktop build links it from Debian's libstb; WebAssembly
// cannot, so the browser build compiles it here, once.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma clang diagnostic pop
