// The one zlib function the engine uses (the CRC-32 of a page, for frame logs), for the page,
// where no zlib library is at hand: the same reflected polynomial 0xEDB88320, bit by bit,
// behind zlib's own declaration.

#include <zlib.h>

extern "C" uLong crc32(uLong crc, const Bytef* buf, uInt len) {
  if (buf == Z_NULL) return 0;
  uLong c = crc ^ 0xFFFFFFFFUL;
  for (uInt i = 0; i < len; ++i) {
    c ^= buf[i];
    for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320UL & (0UL - (c & 1)));
  }
  return c ^ 0xFFFFFFFFUL;
}
