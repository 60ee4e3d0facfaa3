/*
 * Decides from the first bytes of an image file whether its dimensions are usable, without
 * decoding pixels. CheckImageFile loads the file under a byte limit and hands the bytes to
 * ReadImageHeader, which picks the PNG or JPEG parser by signature. Both parsers pass the
 * dimensions they find to ImageOfSize, the one place where the size limits apply. Failures travel
 * back as text in `why`, and an empty `why` means success.
 */
#include "engine/ui/image_check.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "engine/storage/json_file.h"

namespace engine {
namespace {

// Big-endian, the byte order of PNG. Widening before the shift keeps a top byte of 0x80 or more
// out of a signed int's sign bit.
std::uint32_t ImageBig32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
unsigned ImageBig16(const unsigned char* p) {
  return (unsigned{p[0]} << 8) | p[1];
}

// Takes 64-bit values so that a PNG's full 32-bit dimensions are compared before the narrowing to
// int. `size` stays zero on refusal.
ImageHeader ImageOfSize(std::uint64_t width, std::uint64_t height) {
  ImageHeader h;
  if (width == 0 || height == 0) {
    h.why = "has no pixels";
  } else if (width > kMaxImageSide || height > kMaxImageSide) {
    h.why = "is " + std::to_string(width) + "x" + std::to_string(height) + " pixels; at most " +
            std::to_string(kMaxImageSide) + " a side";
  } else {
    h.size = {static_cast<int>(width), static_cast<int>(height)};
  }
  return h;
}

ImageHeader PngHeader(std::span<const unsigned char> d) {
  // Signature, then the IHDR chunk: length 13, "IHDR", width, height.
  if (d.size() < 33 || ImageBig32(d.data() + 8) != 13 ||
      std::string_view(reinterpret_cast<const char*>(d.data() + 12), 4) != "IHDR")
    return {{}, "is a PNG without its header"};
  return ImageOfSize(ImageBig32(d.data() + 16), ImageBig32(d.data() + 20));
}

ImageHeader JpegHeader(std::span<const unsigned char> d) {
  // Markers from the start of the image to the first frame header (SOFn).
  std::size_t i = 2;
  // Four bytes cover a marker and its length; a segment that runs past the end of the data ends
  // the loop here.
  while (i + 4 <= d.size()) {
    if (d[i] != 0xFF) return {{}, "is a JPEG with a broken marker"};
    const unsigned char marker = d[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    // These markers stand alone, with no length field to skip by.
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      i += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) break;  // the end, or scan data before any frame header
    const unsigned length = ImageBig16(d.data() + i + 2);
    if (length < 2) return {{}, "is a JPEG with a broken marker"};
    // C4, C8 and CC fall within the SOF range but are not frame headers.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (i + 9 > d.size()) break;
      // Height is stored before width, after the marker, length and one precision byte.
      return ImageOfSize(ImageBig16(d.data() + i + 7), ImageBig16(d.data() + i + 5));
    }
    // The length counts its own two bytes but not the marker: at i = 2, a length of 16 leads to
    // 20.
    i += 2 + length;
  }
  return {{}, "is a JPEG without a frame header"};
}

}  // namespace

ImageHeader ReadImageHeader(std::span<const unsigned char> d) {
  static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (d.size() >= 8 && std::equal(kPng, kPng + 8, d.begin())) return PngHeader(d);
  if (d.size() >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return JpegHeader(d);
  return {{}, "is not a PNG or JPEG image"};
}

std::string CheckImageFile(const std::string& path) {
  const FileText file = ReadFileText(path, kMaxImageBytes);
  if (!file.ok()) return file.error;
  const ImageHeader h =
      ReadImageHeader(std::span(reinterpret_cast<const unsigned char*>(file.text.data()), file.text.size()));
  return h.why;
}

}  // namespace engine
