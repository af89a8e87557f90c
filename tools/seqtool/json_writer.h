/*
 * Writes JSON straight to a stream as the calls come, keeping just enough state to place commas.
 * Callers must pair each begin with its end and give each key one value, as nothing here checks
 * the nesting.
 */
#pragma once
// A small streaming JSON writer: objects, arrays, strings with escapes, integers.

#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

namespace seqtool {

class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  JsonWriter& beginObject() { return open('{'); }
  JsonWriter& endObject() { return close('}'); }
  JsonWriter& beginArray() { return open('['); }
  JsonWriter& endArray() { return close(']'); }

  JsonWriter& key(std::string_view name) {
    separate();
    string(name);
    out_ << ':';
    afterKey_ = true;
    return *this;
  }
  JsonWriter& value(int64_t number) {
    separate();
    out_ << number;
    return *this;
  }
  JsonWriter& value(std::string_view text) {
    separate();
    string(text);
    return *this;
  }
  // Text is tested for first; anything else is cast to a signed 64-bit integer, so a bool comes
  // out as 1 or 0.
  template <typename T>
  JsonWriter& field(std::string_view name, const T& v) {
    key(name);
    if constexpr (std::is_convertible_v<T, std::string_view>) {
      return value(std::string_view(v));
    } else {
      return value(static_cast<int64_t>(v));
    }
  }

 private:
  JsonWriter& open(char c) {
    // Must come before the push, because the comma belongs to the enclosing container.
    separate();
    out_ << c;
    first_.push_back(true);
    return *this;
  }
  JsonWriter& close(char c) {
    out_ << c;
    first_.pop_back();
    // Closing the outermost container ends the line.
    if (first_.empty()) out_ << '\n';
    return *this;
  }
  void separate() {
    // A value right after its key takes no comma. In {"a":1,"b":2} the key a clears the first
    // mark, 1 skips through here, and the key b writes the comma.
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (!first_.empty()) {
      if (!first_.back()) out_ << ',';
      first_.back() = false;
    }
  }
  void string(std::string_view text) {
    out_ << '"';
    for (const char ch : text) {
      const auto c = static_cast<unsigned char>(ch);
      if (c == '"' || c == '\\') {
        out_ << '\\' << ch;
      } else if (c < 0x20 || c >= 0x7F) {
        static const char* kHex = "0123456789abcdef";
        out_ << "\\u00" << kHex[c >> 4] << kHex[c & 15];
      } else {
        out_ << ch;
      }
    }
    out_ << '"';
  }

  std::ostream& out_;
  // One entry for each open container, true until something is written in it.
  std::vector<bool> first_;
  bool afterKey_ = false;
};

}  // namespace seqtool
