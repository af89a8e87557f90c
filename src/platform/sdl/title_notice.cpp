/*
 * Copies the title as it is, then eats the notice from the front: characterLength either accepts
 * one whole character, which is copied, or one byte becomes '?'. Each step removes at least one
 * byte, so the loop ends.
 */
#include "platform/sdl/title_notice.h"

namespace projector {
namespace {

// The length of the well-formed UTF-8 character at the start of `text`, 0 when there is none.
std::size_t characterLength(std::string_view text) {
  // Reads the first byte unchecked, so `text` must not be empty.
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  uint32_t code = 0;
  if (lead < 0x80) return lead >= 0x20 && lead != 0x7F ? 1 : 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // Indexed by length, the smallest code that needs that many bytes. It refuses overlong forms: C0
  // AF decodes to 0x2F, below 0x80, and gives 0.
  constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string titleWithNotice(std::string_view title, std::string_view notice) {
  std::string out(title);
  out += " - ";
  while (!notice.empty()) {
    const std::size_t n = characterLength(notice);
    if (n == 0) {
      out += '?';
      // Only one byte goes, so a good character after a broken lead survives: E2 41 becomes "?A".
      notice.remove_prefix(1);
    } else {
      out.append(notice.substr(0, n));
      notice.remove_prefix(n);
    }
  }
  return out;
}

}  // namespace projector
