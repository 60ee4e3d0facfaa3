// Errors of content files, and the result type that loading functions return.
//
// A refused file yields one ContentError naming the file, the object path
// within it and the field, e.g.
//   content/levels/level_03.json: Shelf/Basket2: Basket.width: expected an integer, got "three"
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace engine {

class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string path, std::string field, std::string detail)
      : std::runtime_error(Format(file, path, field, detail)),
        file_(std::move(file)),
        path_(std::move(path)),
        field_(std::move(field)),
        detail_(std::move(detail)) {}
  explicit ContentError(std::string detail) : ContentError({}, {}, {}, std::move(detail)) {}

  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }
  const std::string& field() const { return field_; }
  const std::string& detail() const { return detail_; }

 private:
  static std::string Format(const std::string& file, const std::string& path, const std::string& field,
                            const std::string& detail) {
    std::string out;
    for (const std::string* part : {&file, &path, &field, &detail}) {
      if (part->empty()) continue;
      if (!out.empty()) out += ": ";
      out += *part;
    }
    return OneLine(out);
  }

  // Names from the file (keys, object names) may hold line breaks and be of
  // any length; the message stays one line, with breaks written as escapes,
  // of at most kMaxMessage bytes.
  static constexpr size_t kMaxMessage = 2000;
  static std::string OneLine(const std::string& text) {
    std::string out;
    for (const char c : text) {
      if (out.size() >= kMaxMessage) {
        // Cut on a character boundary.
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
        return out + "...";
      }
      const auto u = static_cast<unsigned char>(c);
      if (c == '\n') {
        out += "\\n";
      } else if (c == '\r') {
        out += "\\r";
      } else if (c == '\t') {
        out += "\\t";
      } else if (u < 0x20 || u == 0x7f) {
        static const char* hex = "0123456789abcdef";
        out += "\\x";
        out += hex[u >> 4];
        out += hex[u & 15];
      } else {
        out += c;
      }
    }
    return out;
  }

  std::string file_, path_, field_, detail_;
};

// Either a value or the error that refused it.
template <typename T = void>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}             // NOLINT: implicit like std::expected
  Result(ContentError error) : state_(std::move(error)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const ContentError& error() const { return std::get<1>(state_); }
  // The error text, or "" when ok.
  std::string message() const { return ok() ? std::string() : std::string(error().what()); }

 private:
  std::variant<T, ContentError> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(ContentError error) : error_(std::move(error)), ok_(false) {}  // NOLINT

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const ContentError& error() const { return error_; }
  std::string message() const { return ok_ ? std::string() : std::string(error_.what()); }

 private:
  ContentError error_{std::string()};
  bool ok_ = true;
};

}  // namespace engine
