#include "display/image_decoding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "display/registers.h"
#include "sequence/image_record.h"

namespace projector {
namespace {

// Widths come from a record byte, so a row never has more bytes than this.
constexpr uint32_t kMaxRowBytes = 255;
constexpr uint16_t kDirectRowsPlacedAtOrigin = 256;
constexpr uint32_t kSkipBase = 0x100;     // a skip item s skips 256 - s bytes
constexpr uint8_t kNoShift = 0x50;        // shiftCode of a picture at its byte position
constexpr uint8_t kPlaneRunCount = 0x7F;  // the count bits of a plane's value run
constexpr uint8_t kAllPlanes = 0x0F;
constexpr uint8_t kPlanes = 4;
constexpr uint8_t kLastPlane = kPlanes - 1;
constexpr uint16_t kPixelsPerByte = 8;

// Rows are short: moves of whole 8-byte words beat the string instructions that compilers
// pick for copies and fills of unknown length.
void copyRow(uint8_t* target, const uint8_t* source, uint32_t count) {
  uint32_t i = 0;
  for (; i + 8 <= count; i += 8) std::memcpy(target + i, source + i, 8);
  for (; i < count; ++i) target[i] = source[i];
}
void fillRow(uint8_t* target, uint8_t value, uint32_t count) {
  uint64_t word;
  std::memset(&word, value, sizeof word);
  uint32_t i = 0;
  for (; i + 8 <= count; i += 8) std::memcpy(target + i, &word, 8);
  for (; i < count; ++i) target[i] = value;
}

// Eight bytes of a row as one number, the leftmost pixel in the top bit.
uint64_t loadBigEndian(const uint8_t* at) {
  uint64_t word = 0;
  for (int i = 0; i < 8; ++i) word = (word << 8) | at[i];
  return word;
}
void storeBigEndian(uint8_t* at, uint64_t word) {
  for (int i = 7; i >= 0; --i) {
    at[i] = static_cast<uint8_t>(word & 0xFF);
    word >>= 8;
  }
}

// Reads a byte stream inside [position, end) of a bank; end never lies past the bank's
// loaded bytes, so nothing outside them can be read.
class Input {
 public:
  Input(const Bank& bank, uint32_t position, uint32_t end)
      : bytes_(bank.data()), position_(position), end_(std::min(end, bank.extent())) {}

  bool has(uint32_t count) const { return position_ <= end_ && count <= end_ - position_; }
  uint8_t next() { return bytes_[position_++]; }
  uint16_t nextWord() {
    const uint8_t lo = next();
    return static_cast<uint16_t>(lo | (next() << 8));
  }
  const uint8_t* take(uint32_t count) {
    const uint8_t* at = bytes_ + position_;
    position_ += count;
    return at;
  }
  uint32_t position() const { return position_; }
  void seek(uint32_t position) { position_ = position; }
  uint32_t end() const { return end_; }

 private:
  const uint8_t* bytes_;
  uint32_t position_;
  uint32_t end_;
};

// Last byte (exclusive) that a record may be read up to: its length word, cut at the loaded
// bytes of the bank.
uint32_t recordEnd(const Bank& bank, uint16_t record) {
  return std::min<uint32_t>(record + static_cast<uint32_t>(bank.word(record)), bank.extent());
}

enum class RowStatus { Complete, Overrun, Truncated };

// An escaped row: literal bytes, and (escape, count, value) tokens for runs. Tokens that
// produce more than the row holds fill it and report the overrun.
RowStatus decodeEscapedRow(Input& in, uint8_t escape, uint8_t* row, uint32_t widthBytes) {
  uint32_t filled = 0;
  while (filled < widthBytes) {
    if (!in.has(1)) return RowStatus::Truncated;
    const uint8_t token = in.next();
    if (token != escape) {
      row[filled++] = token;
      continue;
    }
    if (!in.has(2)) return RowStatus::Truncated;
    const uint32_t count = in.next();
    const uint8_t value = in.next();
    const uint32_t fits = std::min(count, widthBytes - filled);
    fillRow(row + filled, value, fits);
    filled += fits;
    if (fits < count) return RowStatus::Overrun;
  }
  return RowStatus::Complete;
}

struct DecodedPlane {
  uint32_t outputEnd;  // one past the last byte written, before cutting at the plane's end
  uint32_t inputEnd;
};

// The row codes of one plane, from `in` into `plane` from `outputStart`. Rows that would
// leave the plane are cut; the decode stops at the first code whose data is missing or does
// not add up, and once the plane is full.
DecodedPlane decodeRows(Input& in, uint8_t* plane, uint32_t outputStart, uint32_t widthBytes,
                        uint32_t height, int shift) {
  std::array<uint8_t, kMaxRowBytes> row{};
  uint32_t out = outputStart;
  uint32_t rowsLeft = widthBytes <= kMaxRowBytes ? height : 0;
  while (rowsLeft > 0 && out < ScreenBuffer::kPlaneBytes) {
    if (!in.has(1)) break;
    const uint8_t code = in.next();
    uint32_t rows = 1;
    RowStatus status = RowStatus::Complete;
    if (code == row_code::kLiteral) {
      if (!in.has(widthBytes)) break;
      copyRow(row.data(), in.take(widthBytes), widthBytes);
    } else if (code <= row_code::kLastRun) {
      if (!in.has(1)) break;
      rows = code;
      fillRow(row.data(), in.next(), widthBytes);
    } else if (code == row_code::kLiteralRepeat) {
      if (!in.has(1 + widthBytes)) break;
      rows = in.next();
      copyRow(row.data(), in.take(widthBytes), widthBytes);
    } else {
      if (code == row_code::kEscapedRepeat) {
        if (!in.has(1)) break;
        rows = in.next();
      }
      if (!in.has(1)) break;
      const uint8_t escape = in.next();
      status = decodeEscapedRow(in, escape, row.data(), widthBytes);
      if (status == RowStatus::Truncated) break;
    }
    // A repeat count of 0 still writes its decoded row, as the row comes before its copies.
    rows = std::clamp<uint32_t>(rows, 1, rowsLeft);
    if (shift != 0) shiftRowBits(std::span(row.data(), widthBytes), shift);
    for (uint32_t r = 0; r < rows && out < ScreenBuffer::kPlaneBytes; ++r) {
      copyRow(plane + out, row.data(), ScreenBuffer::fitting(out, widthBytes));
      out += widthBytes;
    }
    rowsLeft -= rows;
    if (status == RowStatus::Overrun) break;
  }
  return {out, in.position()};
}

int shiftOf(const SequenceHeader& h) {
  return static_cast<int>(h.shiftCode()) - kNoShift;
}

// Writes bytes of one plane into the visible page. When the display was at rest before the
// picture, a write through the single enabled plane stores its data unchanged, so the plane
// is written directly; otherwise every byte goes through the full write path.
class PageWriter {
 public:
  PageWriter(PlanarDisplay& video, uint32_t pageEnd)
      : video_(video), pageEnd_(pageEnd), direct_(video.atRest()) {}

  void selectPlane(uint8_t plane) {
    setWritePlanes(video_, planeMaskOf(plane));
    plane_ = video_.planeBytes(plane);
  }
  void fill(uint32_t at, uint32_t count, uint8_t value) {
    const uint32_t n = fitting(at, count);
    if (n == 0) return;
    if (direct_) {
      std::memset(plane_ + at, value, n);
    } else {
      for (uint32_t i = 0; i < n; ++i) video_.write(static_cast<uint16_t>(at + i), value);
    }
  }
  void fillPairs(uint32_t at, uint32_t count, const std::array<uint8_t, 2>& pair) {
    const uint32_t n = fitting(at, count);
    for (uint32_t i = 0; i < n; ++i) put(at + i, pair[i & 1]);
  }
  void copy(uint32_t at, const uint8_t* source, uint32_t count) {
    const uint32_t n = fitting(at, count);
    if (n == 0) return;
    if (direct_) {
      std::memcpy(plane_ + at, source, n);
    } else {
      for (uint32_t i = 0; i < n; ++i) video_.write(static_cast<uint16_t>(at + i), source[i]);
    }
  }
  uint32_t pageEnd() const { return pageEnd_; }

 private:
  // How many of `count` bytes from `at` lie on the page.
  uint32_t fitting(uint32_t at, uint32_t count) const {
    return at < pageEnd_ ? std::min(count, pageEnd_ - at) : 0;
  }
  void put(uint32_t at, uint8_t value) {
    if (direct_) {
      plane_[at] = value;
    } else {
      video_.write(static_cast<uint16_t>(at), value);
    }
  }

  PlanarDisplay& video_;
  uint32_t pageEnd_;  // never past the visible page, which lies inside every plane
  bool direct_;
  uint8_t* plane_ = nullptr;
};

enum class StreamStatus { Ok, Stop };

// One plane's codes of a span of `spanBytes` bytes at `at`.
StreamStatus drawSpanPlane(Input& in, PageWriter& page, uint32_t at, uint32_t spanBytes) {
  uint32_t produced = 0;
  while (produced < spanBytes) {
    if (!in.has(1)) return StreamStatus::Stop;
    const uint8_t code = in.next();
    const uint32_t room = spanBytes - produced;
    uint32_t count;
    if (code & direct_code::kPlaneRunFlag) {
      if (!in.has(1)) return StreamStatus::Stop;
      count = code & kPlaneRunCount;
      page.fill(at + produced, std::min(count, room), in.next());
    } else if (code == direct_code::kPlaneWordRun) {
      if (!in.has(3)) return StreamStatus::Stop;
      count = 2u * in.next();
      const std::array<uint8_t, 2> pair{in.next(), in.next()};
      page.fillPairs(at + produced, std::min(count, room), pair);
    } else {
      count = code == direct_code::kPlaneRest ? room : code;
      if (!in.has(count)) return StreamStatus::Stop;
      page.copy(at + produced, in.take(count), std::min(count, room));
    }
    if (count > room) return StreamStatus::Stop;
    produced += count;
  }
  return StreamStatus::Ok;
}

// One explicitly coded row at `at`: skips and spans until the row's bytes are accounted for.
StreamStatus drawCodedRow(Input& in, PageWriter& page, uint32_t at, uint32_t widthBytes) {
  uint32_t accounted = 0;
  while (accounted < widthBytes) {
    if (!in.has(1)) return StreamStatus::Stop;
    const uint8_t item = in.next();
    uint32_t count;
    if (item >= direct_code::kFirstSkip) {
      count = kSkipBase - item;
    } else {
      count = item;
      const uint32_t spanStart = at + accounted;
      for (uint8_t plane = 0; plane < kPlanes; ++plane) {
        page.selectPlane(plane);
        if (drawSpanPlane(in, page, spanStart, count) == StreamStatus::Stop)
          return StreamStatus::Stop;
      }
    }
    if (count > widthBytes - accounted) return StreamStatus::Stop;
    accounted += count;
  }
  return StreamStatus::Ok;
}

}  // namespace

bool findImageRecord(SequenceHeader h) {
  const std::optional<uint16_t> record = findImageRecordOffset(h, h.imageIndex());
  if (!record) return false;
  h.setCurrentImageRecord(*record);
  const bool direct = h.bank().byte(*record + image_record::kKind) == image_record::kKindDirect;
  h.setDirectImage(direct ? 1 : 0);
  return true;
}

bool readImageHeader(SequenceHeader h) {
  if (!findImageRecord(h)) return false;
  const Bank& bank = h.bank();
  const uint16_t record = h.currentImageRecord();
  h.setMaskImageIndex(bank.word(record + image_record::kMaskIndex));
  h.setImageWidthBytes(bank.byte(record + image_record::kWidthBytes));
  h.setImageHeight(bank.byte(record + image_record::kHeight));
  h.setImagePlaneSize(bank.word(record + image_record::kPlaneSize));
  h.setImagePlanePtr(static_cast<uint16_t>(record + image_record::kData));
  return true;
}

void decodePlaneRows(ScreenBuffer& buffer, SequenceHeader h, int plane, uint32_t inputEnd) {
  Input in(h.bank(), h.decodeInPtr(), inputEnd);
  const DecodedPlane decoded = decodeRows(in, buffer.plane(plane), h.decodeOutPtr(),
                                          h.imageWidthBytes(), h.imageHeight(), shiftOf(h));
  h.setDecodeOutPtr(static_cast<uint16_t>(decoded.outputEnd));
  h.setDecodeInPtr(static_cast<uint16_t>(decoded.inputEnd));
}

void decodeImagePlanes(ScreenBuffer& buffer, SequenceHeader h) {
  const Bank& bank = h.bank();
  const uint16_t record = h.currentImageRecord();
  const uint32_t end = recordEnd(bank, record);
  for (uint16_t plane = 0; plane < kPlanes; ++plane) {
    h.setPlaneCounter(plane);
    const uint16_t chunk = h.imagePlanePtr();
    // A chunk length that leads outside the record ends the picture there.
    if (chunk < record || static_cast<uint32_t>(chunk) + image_record::kPlaneChunkHeader > end)
      return;
    h.setDecodeOutPtr(h.decodeTarget());
    h.setDecodeInPtr(static_cast<uint16_t>(chunk + image_record::kPlaneChunkHeader));
    decodePlaneRows(buffer, h, plane, end);
    if (plane < kLastPlane) h.setImagePlanePtr(static_cast<uint16_t>(chunk + bank.word(chunk)));
  }
}

void decodeMaskPlanes(ScreenBuffer& buffer, SequenceHeader h) {
  const uint16_t objectIndex = h.imageIndex();
  h.setImageIndex(h.maskImageIndex());
  if (findImageRecord(h)) {
    const Bank& bank = h.bank();
    const uint16_t record = h.currentImageRecord();
    const uint32_t chunk = record + image_record::kData;
    const uint32_t end = recordEnd(bank, record);
    if (chunk + image_record::kPlaneChunkHeader <= end) {
      // The one chunk gives all four planes the same bytes: decode it once, copy the rest.
      const uint32_t target = h.decodeTarget();
      Input in(bank, chunk + image_record::kPlaneChunkHeader, end);
      h.setPlaneCounter(0);
      const DecodedPlane decoded =
          decodeRows(in, buffer.plane(0), target, h.imageWidthBytes(), h.imageHeight(), shiftOf(h));
      const uint32_t written = decoded.outputEnd > target
                                   ? ScreenBuffer::fitting(target, decoded.outputEnd - target)
                                   : 0;
      for (int plane = 1; plane < kPlanes && written > 0; ++plane)
        std::memcpy(buffer.plane(plane) + target, buffer.plane(0) + target, written);
      h.setPlaneCounter(kLastPlane);
      h.setDecodeOutPtr(static_cast<uint16_t>(decoded.outputEnd));
      h.setDecodeInPtr(static_cast<uint16_t>(decoded.inputEnd));
    }
  }
  h.setImageIndex(objectIndex);
}

void shiftRowBits(std::span<uint8_t> row, int n) {
  const std::size_t size = row.size();
  if (n == 0 || size == 0) return;
  const std::size_t distance = static_cast<std::size_t>(n < 0 ? -n : n);
  if (distance >= size * 8) {
    std::fill(row.begin(), row.end(), uint8_t{0});
    return;
  }
  // n single-bit shifts are one move by whole bytes and one by the remaining bits.
  const std::size_t bytes = distance / 8;
  const unsigned bits = static_cast<unsigned>(distance % 8);
  uint8_t* data = row.data();
  if (n > 0) {
    if (bytes > 0) {
      std::memmove(data + bytes, data, size - bytes);
      std::memset(data, 0, bytes);
    }
    if (bits == 0) return;
    uint64_t before = 0;  // the byte to the left, as it was before the shift
    std::size_t i = bytes;
    for (; i + 8 <= size; i += 8) {
      const uint64_t word = loadBigEndian(data + i);
      storeBigEndian(data + i, (word >> bits) | (before << (64 - bits)));
      before = word & 0xFF;
    }
    for (; i < size; ++i) {
      const unsigned b = data[i];
      data[i] = static_cast<uint8_t>((b >> bits) | (before << (8 - bits)));
      before = b;
    }
  } else {
    if (bytes > 0) {
      std::memmove(data, data + bytes, size - bytes);
      std::memset(data + size - bytes, 0, bytes);
    }
    if (bits == 0) return;
    uint64_t after = 0;  // the byte to the right, as it was before the shift
    std::size_t i = size - bytes;
    for (; i >= 8; i -= 8) {
      const uint64_t word = loadBigEndian(data + i - 8);
      storeBigEndian(data + i - 8, (word << bits) | (after >> (8 - bits)));
      after = word >> 56;
    }
    while (i-- > 0) {
      const unsigned b = data[i];
      data[i] = static_cast<uint8_t>((b << bits) | (after >> (8 - bits)));
      after = b;
    }
  }
}

void drawDirectImage(Screen& screen, SequenceHeader h) {
  const Bank& bank = h.bank();
  const uint16_t record = h.currentImageRecord();
  const uint32_t widthBytes = bank.byte(record + image_record::kWidthBytes);
  uint16_t rowsLeft = bank.word(record + image_record::kHeight);
  if (rowsLeft >= kDirectRowsPlacedAtOrigin) {
    h.setImageX(0);
    h.setImageY(0);
  }
  const auto firstRow =
      static_cast<uint16_t>(h.imageY() * kBytesPerRow + h.imageX() / kPixelsPerByte);
  PageWriter page(screen.video, static_cast<uint32_t>(kBytesPerRow) * screen.pageRows());
  Input in(bank, record + image_record::kData, recordEnd(bank, record));

  std::optional<uint32_t> last;      // stream position of the most recent coded row
  std::optional<uint32_t> previous;  // and of the one before it
  uint32_t at = firstRow;
  // Draws the coded row that starts at `from` on the current screen row, leaving the main
  // stream where it was.
  auto redraw = [&](uint32_t from) {
    const uint32_t resume = in.position();
    in.seek(from);
    const StreamStatus status = drawCodedRow(in, page, at, widthBytes);
    in.seek(resume);
    return status;
  };
  auto nextRow = [&]() {
    --rowsLeft;
    at += kBytesPerRow;
    return rowsLeft > 0 && at < page.pageEnd();
  };

  bool drawing = rowsLeft > 0 && at < page.pageEnd() && widthBytes > 0;
  while (drawing && in.has(1)) {
    const uint32_t rowStart = in.position();
    const uint8_t first = in.next();
    if (first == direct_code::kRepeatLast || first == direct_code::kRepeatPair) {
      if (!in.has(2)) break;
      uint16_t count = in.nextWord();
      h.setDirectRepeatCount(count);
      const bool pair = first == direct_code::kRepeatPair;
      if (!last || (pair && !previous)) break;  // nothing coded yet to repeat
      for (; count > 0 && drawing; --count) {
        if (pair) {
          if (redraw(*previous) == StreamStatus::Stop) drawing = false;
          if (drawing) drawing = nextRow();
        }
        if (drawing && redraw(*last) == StreamStatus::Stop) drawing = false;
        if (drawing) drawing = nextRow();
      }
      continue;
    }
    in.seek(rowStart);
    previous = last;
    last = rowStart;
    h.setDirectPreviousRowPointer(static_cast<uint16_t>(previous.value_or(0)));
    h.setDirectRowPointer(static_cast<uint16_t>(rowStart));
    if (drawCodedRow(in, page, at, widthBytes) == StreamStatus::Stop) break;
    drawing = nextRow();
  }
  h.setDirectRowsLeft(rowsLeft);
  setWritePlanes(screen.video, kAllPlanes);
  h.setNewRectValid(0);
  h.setNextFrameKind(0);
}

}  // namespace projector
