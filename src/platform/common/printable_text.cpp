#include "platform/common/printable_text.h"

#include <cstdint>

namespace projector {
namespace {

// The length of the valid UTF-8 sequence of two or more bytes at the start of `s`, or 0.
// Overlong forms, surrogates and code points past U+10FFFF are not valid.
std::size_t utf8SequenceLength(std::string_view s) {
  const auto byte = [&s](std::size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t lead = byte(0);
  std::size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

void appendEscaped(std::string& out, std::string_view bytes) {
  constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
}

}  // namespace

std::string printableText(std::string_view text, LineBreaks lineBreaks) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b >= 0x20 && b < 0x7F) {
      out += text[i++];
      continue;
    }
    if (b == '\n' && lineBreaks == LineBreaks::Keep) {
      out += text[i++];
      continue;
    }
    const std::size_t length = b < 0x80 ? 0 : utf8SequenceLength(text.substr(i));
    if (length == 0) {
      appendEscaped(out, text.substr(i, 1));
      ++i;
      continue;
    }
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
    const bool c1Control = b == 0xC2 && static_cast<uint8_t>(text[i + 1]) <= 0x9F;
    if (c1Control)
      appendEscaped(out, text.substr(i, length));
    else
      out += text.substr(i, length);
    i += length;
  }
  return out;
}

}  // namespace projector
