/*
 * Collects frame entries and image records in two lists and lays them out as one sequence file.
 * Each add method packs its arguments into an 8-byte entry or a record with an 11-byte header,
 * appends it, and returns its number counted from 1, which later entries use to refer to it.
 * Offsets are not stored while adding: they are worked out from the list sizes when asked for, so
 * they shift as frames are added. build() writes header, frame table, records and a two-byte end
 * mark in that order, and refuses a result over 64 KB.
 */
#include "authoring/sequence_builder.h"

#include <algorithm>
#include <stdexcept>

#include "authoring/direct_encoder.h"
#include "authoring/planar_encoder.h"
#include "display/palette.h"
#include "sequence/default_image.h"
#include "sequence/image_record.h"

namespace projector::authoring {
namespace {

// An entry has 8 bytes and the first holds its kind, which leaves 7 for the text.
constexpr std::size_t kLabelBytes = 7;
constexpr uint8_t kClipTopHighBit = 1;
constexpr uint8_t kClipBottomHighBit = 2;
// Nine bits: eight in the row's own byte of the entry and the ninth as a flag in byte 7.
constexpr uint16_t kMaxClipRow = 511;
constexpr uint8_t kPaletteFillerByte = 0xFF;  // record byte 10 of a palette record
constexpr std::size_t kEndOfChainBytes = 2;

// Words are split with low() and high() and stored low byte first, so 0x012C becomes 2C 01.
uint8_t low(uint16_t v) {
  return static_cast<uint8_t>(v & 0xFF);
}
uint8_t high(uint16_t v) {
  return static_cast<uint8_t>(v >> 8);
}

// Record bytes 0..10; the length word is filled in once the data is known.
std::vector<uint8_t> recordHeader(uint16_t maskRecord, uint8_t widthBytes, uint16_t heightWord,
                                  uint16_t planeSize, uint8_t kind, uint8_t byte10 = 0) {
  std::vector<uint8_t> r(image_record::kData, 0);
  r[image_record::kMaskIndex] = low(maskRecord);
  r[image_record::kMaskIndex + 1] = high(maskRecord);
  r[image_record::kWidthBytes] = widthBytes;
  r[image_record::kHeight] = low(heightWord);
  r[image_record::kHeight + 1] = high(heightWord);
  r[image_record::kPlaneSize] = low(planeSize);
  r[image_record::kPlaneSize + 1] = high(planeSize);
  r[image_record::kKind] = kind;
  r[image_record::kKind + 1] = byte10;
  return r;
}

// Must run after the last data byte is appended, since the stored length is the size of the whole
// record, header included. The limit comes from the 16-bit length word.
void finishLength(std::vector<uint8_t>& record) {
  if (record.size() > 0xFFFF) throw std::length_error("image record longer than 65,535 bytes");
  const auto length = static_cast<uint16_t>(record.size());
  record[image_record::kLength] = low(length);
  record[image_record::kLength + 1] = high(length);
}

// Runs before the width is narrowed to a byte. The limits also keep the plane size within its
// 16-bit field: 255 * 255 is 65,025.
void checkPlanarSize(uint16_t widthBytes, uint16_t height, std::size_t pixels,
                     std::size_t expected) {
  if (widthBytes == 0 || widthBytes > 255 || height == 0 || height > 255)
    throw std::invalid_argument("picture size out of range (1..255 bytes by 1..255 rows)");
  if (pixels != expected) throw std::invalid_argument("picture pixels do not match its size");
}

}  // namespace

std::array<uint8_t, image_record::kPaletteBytes> paletteRecordData(const PaletteColours& colours) {
  std::array<uint8_t, image_record::kPaletteBytes> data{};
  std::copy(colours.egaRegisters.begin(), colours.egaRegisters.end(), data.begin());
  data[palette_record::kBorder] = colours.border;
  // The second unread byte keeps the 0 from the array's initialisation.
  data[palette_record::kUnused] = 1;  // the two unread bytes hold 1, 0
  // Three consecutive bytes per colour, so colour 5 occupies kDac + 15 to kDac + 17.
  for (std::size_t i = 0; i < colours.dac.size(); ++i) {
    data[palette_record::kDac + 3 * i] = colours.dac[i].r;
    data[palette_record::kDac + 3 * i + 1] = colours.dac[i].g;
    data[palette_record::kDac + 3 * i + 2] = colours.dac[i].b;
  }
  return data;
}

// The header lives in a full bank filled with the built-in sequence, so settings the caller leaves
// alone keep its values. header() gives access to this same bank.
SequenceBuilder::SequenceBuilder() : header_(std::make_unique<Bank>()) {
  writeDefaultImage(*header_);
}

// Checking the size before appending keeps the new number within 16 bits; 0 is not handed out as a
// frame number.
uint16_t SequenceBuilder::addEntry(const FrameEntry& entry) {
  if (frames_.size() >= 0xFFFF) throw std::length_error("too many frames");
  frames_.push_back(entry);
  return static_cast<uint16_t>(frames_.size());
}

// The image record number is stored as given, without checking that such a record has been added.
uint16_t SequenceBuilder::addPicture(uint8_t kind, uint16_t imageRecord, uint16_t x, uint8_t y,
                                     uint8_t delay, uint8_t shiftByte) {
  return addEntry(
      {kind, low(imageRecord), high(imageRecord), low(x), high(x), y, shiftByte, delay});
}

// Left and right get full words, but top and bottom get one byte each plus a flag in byte 7. For
// top 300 (0x12C) and bottom 200 (0xC8), the entry stores 2C and C8, and byte 7 is 1. The order of
// the edges is not checked.
uint16_t SequenceBuilder::addClipWindow(uint16_t left, uint16_t right, uint16_t top,
                                        uint16_t bottom, uint8_t kind) {
  if (top > kMaxClipRow || bottom > kMaxClipRow)
    throw std::invalid_argument("clip window rows above 511 cannot be stored");
  uint8_t highBits = 0;
  if (top > 0xFF) highBits |= kClipTopHighBit;
  if (bottom > 0xFF) highBits |= kClipBottomHighBit;
  return addEntry(
      {kind, low(left), high(left), low(right), high(right), low(top), low(bottom), highBits});
}

uint16_t SequenceBuilder::addPause(uint8_t delay) {
  return addEntry({frame_kind::kPause, 0, 0, 0, 0, 0, 0, delay});
}

uint16_t SequenceBuilder::addWait(uint8_t delay) {
  return addEntry({frame_kind::kWait, 0, 0, 0, 0, 0, 0, delay});
}

uint16_t SequenceBuilder::addPaletteFrame(uint16_t paletteRecord, uint8_t delay) {
  return addEntry(
      {frame_kind::kPalette, low(paletteRecord), high(paletteRecord), 0, 0, 0, 0, delay});
}

// The three arguments fill bytes 2 to 7, so a sound entry has no room for the delay that picture
// and pause entries keep in byte 7.
uint16_t SequenceBuilder::addSound(uint8_t soundKind, uint16_t arg1, uint16_t arg2, uint16_t arg3) {
  return addEntry({frame_kind::kSound, soundKind, low(arg1), high(arg1), low(arg2), high(arg2),
                   low(arg3), high(arg3)});
}

// "INTRO" is stored as its five characters and two spaces; an empty label becomes seven spaces.
uint16_t SequenceBuilder::addLabel(std::string_view label) {
  if (label.size() > kLabelBytes) throw std::invalid_argument("a label has at most 7 characters");
  FrameEntry entry{};
  entry[0] = frame_kind::kLabel;
  for (std::size_t i = 0; i < kLabelBytes; ++i)
    entry[1 + i] = i < label.size() ? static_cast<uint8_t>(label[i]) : ' ';
  return addEntry(entry);
}

// Takes over the finished bytes and returns the position from 1, which leaves 0 free to mean no
// record, as in the default mask number.
uint16_t SequenceBuilder::addRecord(std::vector<uint8_t> record) {
  if (records_.size() >= 0xFFFF) throw std::length_error("too many image records");
  records_.push_back(std::move(record));
  return static_cast<uint16_t>(records_.size());
}

// The bytes are stored unchecked. The caller must make the length word equal the vector's size,
// because offsets here are summed from the sizes while the chain is followed by the word.
uint16_t SequenceBuilder::addRawRecord(std::vector<uint8_t> record) {
  return addRecord(std::move(record));
}

uint16_t SequenceBuilder::addPlanarPicture(const IndexedPicture& picture, uint16_t maskRecord) {
  const std::size_t planeSize = static_cast<std::size_t>(picture.widthBytes) * picture.height;
  checkPlanarSize(picture.widthBytes, picture.height, picture.pixels.size(),
                  planeSize * kPixelsPerByte);
  std::vector<uint8_t> record = recordHeader(maskRecord, static_cast<uint8_t>(picture.widthBytes),
                                             picture.height, static_cast<uint16_t>(planeSize), 0);
  // The four planes are encoded separately and appended in order 0 to 3, each chunk carrying its
  // plane number.
  for (int k = 0; k < 4; ++k) {
    const auto chunk = encodePlaneChunk(planeOf(picture, k), picture.widthBytes, picture.height,
                                        static_cast<uint8_t>(k));
    record.insert(record.end(), chunk.begin(), chunk.end());
  }
  finishLength(record);
  return addRecord(std::move(record));
}

// Same layout as a planar picture but with a single chunk, numbered plane 0, and no mask of its
// own.
uint16_t SequenceBuilder::addMask(const MaskPicture& mask) {
  const std::size_t planeSize = static_cast<std::size_t>(mask.widthBytes) * mask.height;
  checkPlanarSize(mask.widthBytes, mask.height, mask.opaque.size(), planeSize * kPixelsPerByte);
  std::vector<uint8_t> record = recordHeader(0, static_cast<uint8_t>(mask.widthBytes), mask.height,
                                             static_cast<uint16_t>(planeSize), 0);
  const auto chunk = encodePlaneChunk(planeOf(mask), mask.widthBytes, mask.height, 0);
  record.insert(record.end(), chunk.begin(), chunk.end());
  finishLength(record);
  return addRecord(std::move(record));
}

uint16_t SequenceBuilder::addPalette(const PaletteColours& colours) {
  std::vector<uint8_t> record =
      recordHeader(0, 0, 0, 0, image_record::kKindPalette, kPaletteFillerByte);
  const auto data = paletteRecordData(colours);
  record.insert(record.end(), data.begin(), data.end());
  finishLength(record);
  return addRecord(std::move(record));
}

// Skips the planar size limits, so 256 rows or more are accepted. The header's width is capped at
// 255 and its plane size keeps the low 16 bits: 400 bytes by 200 rows is 80,000, stored as 14,464.
// The encoded rows must still fit the record's length limit.
uint16_t SequenceBuilder::addDirectPicture(const IndexedPicture& picture) {
  if (picture.pixels.size() != static_cast<std::size_t>(picture.widthPixels()) * picture.height)
    throw std::invalid_argument("picture pixels do not match its size");
  const auto planeSize = static_cast<uint16_t>(picture.widthBytes * picture.height & 0xFFFF);
  std::vector<uint8_t> record =
      recordHeader(0, static_cast<uint8_t>(std::min<uint16_t>(picture.widthBytes, 255)),
                   picture.height, planeSize, image_record::kKindDirect);
  const auto rows = encodeDirectRows(picture);
  record.insert(record.end(), rows.begin(), rows.end());
  finishLength(record);
  return addRecord(std::move(record));
}

// Kept in 32 bits so that a table running past 64 KB shows up as a large value for callers to
// reject instead of wrapping.
uint32_t SequenceBuilder::imageRecordsStart() const {
  return frameTableOffset_ + static_cast<uint32_t>(frames_.size()) * kFrameEntryBytes;
}

// Valid for the current state: each frame added later moves every record 8 bytes on, and a new
// table offset moves them too. Ask once the frames are complete.
uint16_t SequenceBuilder::recordOffset(uint16_t record) const {
  if (record == 0 || record > records_.size()) throw std::out_of_range("no such image record");
  uint32_t offset = imageRecordsStart();
  for (std::size_t k = 1; k < record; ++k) offset += static_cast<uint32_t>(records_[k - 1].size());
  if (offset > 0xFFFF) throw std::length_error("sequence larger than one 64 KB bank");
  return static_cast<uint16_t>(offset);
}

std::vector<uint8_t> SequenceBuilder::build() const {
  if (frameTableOffset_ < kHeaderEnd)
    throw std::invalid_argument("the frame table cannot start inside the header");
  uint32_t end = imageRecordsStart();
  for (const auto& record : records_) end += static_cast<uint32_t>(record.size());
  const uint32_t fileBytes = end + kEndOfChainBytes;
  // Passing this check makes the 16-bit casts below exact: end is at most 65,534, so end + 1 still
  // fits.
  if (fileBytes > Bank::kSize) throw std::length_error("sequence larger than one 64 KB bank");

  // Starting from the header bank also carries over whatever it holds between the header and a
  // frame table placed further on.
  std::vector<uint8_t> file(header_->data(), header_->data() + fileBytes);
  // The computed fields are set in a scratch copy, so header_ keeps the author's settings and
  // build() can be called again after more is added.
  Bank bank;
  std::copy(file.begin(), file.end(), bank.data());
  SequenceHeader h(bank);
  const auto frames = static_cast<uint16_t>(frames_.size());
  h.setFrameCount(frames);
  h.setFrameTableOffset(frameTableOffset_);
  h.setFrameTableLast(static_cast<uint16_t>(imageRecordsStart() - 1));
  h.setFirstFrame(1);
  // With no frames, the last frame is 0 while the first stays 1.
  h.setLastFrame(frames);
  h.setImageRecordsStart(static_cast<uint16_t>(imageRecordsStart()));
  h.setImageRecordsEnd(static_cast<uint16_t>(end));
  // The last byte of the file, which is the second byte of the end mark.
  h.setDataLast(static_cast<uint16_t>(end + 1));
  h.setImageCount(static_cast<uint16_t>(records_.size()));
  std::copy(bank.data(), bank.data() + kHeaderEnd, file.begin());

  uint32_t at = frameTableOffset_;
  for (const auto& entry : frames_) {
    std::copy(entry.begin(), entry.end(), file.begin() + at);
    at += kFrameEntryBytes;
  }
  for (const auto& record : records_) {
    std::copy(record.begin(), record.end(), file.begin() + at);
    at += static_cast<uint32_t>(record.size());
  }
  // Written explicitly because the copied header bank may hold other values at this position.
  file[at] = 0;
  file[at + 1] = 0;
  return file;
}

}  // namespace projector::authoring
