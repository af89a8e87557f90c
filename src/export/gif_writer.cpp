#include "export/gif_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace projector {
namespace {

constexpr int64_t kMicrosPerDelayUnit = 10000;
constexpr int64_t kLongestDelay = 65535;  // the delay field has 16 bits
constexpr int kColourResolutionBits = 8;
constexpr int kColours = 16;
constexpr std::size_t kMostQueued = 4;
// A batch of images to compress is handed to a thread once it holds this many pixels (three
// whole pages) or images.
constexpr std::size_t kBatchPixels = 3 * 640 * 480;
constexpr std::size_t kBatchImages = 64;
// The file is written in pieces of this size: giflib hands over a few bytes at a time.
constexpr std::size_t kBufferBytes = 1 << 16;

// The LZW data of one image of 16 colours, compressed by giflib into memory: the data blocks
// that follow the code-size byte, up to and with the empty block that ends them. A GIF of one
// image without colour tables has its code-size byte at a fixed place.
constexpr std::size_t kCodeSizeAt = 6 + 7 + 3 * kColours + 10;

int appendBytes(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + length);
  return length;
}

std::vector<uint8_t> compressImage(const std::vector<uint8_t>& pixels, int width, int height) {
  std::vector<uint8_t> file;
  int error = 0;
  GifFileType* gif = EGifOpen(&file, appendBytes, &error);
  if (!gif) return {};
  std::array<GifColorType, kColours> entries{};
  ColorMapObject* map = GifMakeMapObject(kColours, entries.data());
  const bool ok =
      EGifPutScreenDesc(gif, width, height, kColourResolutionBits, 0, map) != GIF_ERROR &&
      EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR &&
      EGifPutLine(gif, const_cast<GifPixelType*>(pixels.data()), static_cast<int>(pixels.size())) !=
          GIF_ERROR;
  GifFreeMapObject(map);
  if (EGifCloseFile(gif, &error) == GIF_ERROR || !ok || file.size() <= kCodeSizeAt + 2) return {};
  // Past the code size: the blocks and their terminator, then the file's trailer byte.
  return {file.begin() + static_cast<std::ptrdiff_t>(kCodeSizeAt + 1), file.end() - 1};
}

int64_t hundredthsAt(uint64_t micros) {
  return static_cast<int64_t>((micros + kMicrosPerDelayUnit / 2) / kMicrosPerDelayUnit);
}

struct ColourMap {
  ColorMapObject* map = nullptr;
  explicit ColourMap(const std::array<Rgb, 16>& colours) {
    std::array<GifColorType, kColours> entries{};
    for (int c = 0; c < kColours; ++c)
      entries[static_cast<std::size_t>(c)] = {colours[static_cast<std::size_t>(c)].r,
                                              colours[static_cast<std::size_t>(c)].g,
                                              colours[static_cast<std::size_t>(c)].b};
    map = GifMakeMapObject(kColours, entries.data());
  }
  ~ColourMap() { GifFreeMapObject(map); }
  ColourMap(const ColourMap&) = delete;
  ColourMap& operator=(const ColourMap&) = delete;
};

}  // namespace

GifWriter::GifWriter(const std::string& path, OutputGeometry geometry, bool loopForever,
                     unsigned threads)
    : out_(path),
      geometry_(std::move(geometry)),
      loop_(loopForever),
      codingThreads_(std::max(threads, 1u)) {
  if (!out_.open()) throw ExportError(out_.target().string(), out_.reason());
  int error = 0;
  gif_ = EGifOpen(this, bufferBytes, &error);
  if (!gif_) fail(error);
  compressors_ = std::make_unique<WorkerPool>(codingThreads_);
  worker_ = std::thread([this] { work(); });
}

GifWriter::~GifWriter() {
  stopWorker();
  if (gif_) {
    int ignored = 0;
    EGifCloseFile(gif_, &ignored);
  }
}

int GifWriter::bufferBytes(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* writer = static_cast<GifWriter*>(gif->UserData);
  writer->buffer_.insert(writer->buffer_.end(), bytes, bytes + length);
  if (writer->buffer_.size() >= kBufferBytes && !writer->flush()) return 0;
  return length;
}

bool GifWriter::flush() {
  const bool written = out_.write(buffer_);
  buffer_.clear();
  return written;
}

void GifWriter::enqueue(Frame frame) {
  std::unique_lock lock(mutex_);
  taken_.wait(lock, [this] { return queue_.size() < kMostQueued || failure_; });
  if (failure_) throw ExportError(out_.target().string(), *failure_);
  queue_.push_back(std::move(frame));
  queued_.notify_one();
}

void GifWriter::work() {
  for (;;) {
    Frame frame;
    {
      std::unique_lock lock(mutex_);
      queued_.wait(lock, [this] { return closing_ || !queue_.empty(); });
      if (queue_.empty()) break;
      frame = std::move(queue_.front());
      queue_.pop_front();
    }
    taken_.notify_one();
    if (!tryToWrite([&] { write(frame); })) return;
  }
  tryToWrite([this] {
    startBatch();
    writeCodedImages(0);
  });
}

bool GifWriter::tryToWrite(const std::function<void()>& writing) {
  try {
    writing();
    return true;
  } catch (const ExportError& error) {
    std::lock_guard lock(mutex_);
    failure_ = error.reason();
    queue_.clear();
    taken_.notify_all();
    return false;
  }
}

void GifWriter::stopWorker() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  queued_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void GifWriter::fail(int gifError) {
  // A failed write has its own reason ("File too large"), better than giflib's guess of a
  // full disk.
  if (out_.failed()) throw ExportError(out_.target().string(), out_.reason());
  throw ExportError(out_.target().string(), GifErrorString(gifError));
}

namespace {

// The first and one past the last byte where two rows differ (first == last when they are
// equal), eight bytes at a time.
std::pair<int, int> differingSpan(const uint8_t* a, const uint8_t* b, int width) {
  constexpr int kWord = sizeof(uint64_t);
  const auto word = [](const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  };
  static_assert(std::endian::native == std::endian::little);
  int first = 0;
  for (; first + kWord <= width; first += kWord) {
    const uint64_t d = word(a + first) ^ word(b + first);
    if (d) {
      first += std::countr_zero(d) / 8;
      break;
    }
  }
  while (first < width && first + kWord > width && a[first] == b[first]) ++first;
  if (first >= width) return {width, width};
  int end = width;
  for (; end - kWord >= first; end -= kWord) {
    const uint64_t d = word(a + end - kWord) ^ word(b + end - kWord);
    if (d) {
      end -= std::countl_zero(d) / 8;
      return {first, end};
    }
  }
  while (end > first && a[end - 1] == b[end - 1]) --end;
  return {first, end};
}

}  // namespace

PixelRect GifWriter::changedRect(const ShownPicture& before, const ShownPicture& after) {
  const int width = after.width, rows = after.rows;
  if (before.width != width || before.rows != rows) return {0, 0, width, rows};
  const auto rowOf = [width](const ShownPicture& p, int y) {
    return p.indices.data() + static_cast<std::size_t>(y) * width;
  };
  // With the same colours, none of them twice, a pixel changes colour exactly when its index
  // changes: whole words of pixels can be compared.
  bool byIndex = before.colours == after.colours;
  for (std::size_t a = 0; byIndex && a < kColours; ++a)
    for (std::size_t b = a + 1; byIndex && b < kColours; ++b)
      byIndex = !(after.colours[a] == after.colours[b]);
  int top = rows, bottom = -1, left = width, right = 0;
  if (byIndex) {
    for (int y = 0; y < rows; ++y) {
      const uint8_t *a = rowOf(before, y), *b = rowOf(after, y);
      if (std::memcmp(a, b, static_cast<std::size_t>(width)) == 0) continue;
      const auto [first, end] = differingSpan(a, b, width);
      top = std::min(top, y);
      bottom = y;
      left = std::min(left, first);
      right = std::max(right, end);
    }
  } else {
    // Index pairs that look alike: pixels whose colour stays need not be drawn again. With the
    // same colours a row of the same indices stays as it is.
    const bool sameColours = before.colours == after.colours;
    std::array<std::array<bool, kColours>, kColours> alike{};
    for (int a = 0; a < kColours; ++a)
      for (int b = 0; b < kColours; ++b)
        alike[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] =
            before.colours[static_cast<std::size_t>(a)] ==
            after.colours[static_cast<std::size_t>(b)];
    for (int y = 0; y < rows; ++y) {
      const uint8_t *a = rowOf(before, y), *b = rowOf(after, y);
      if (sameColours && std::memcmp(a, b, static_cast<std::size_t>(width)) == 0) continue;
      int first = 0;
      while (first < width && alike[a[first] & 15][b[first] & 15]) ++first;
      if (first == width) continue;
      int end = width;
      while (alike[a[end - 1] & 15][b[end - 1] & 15]) --end;
      top = std::min(top, y);
      bottom = y;
      left = std::min(left, first);
      right = std::max(right, end);
    }
  }
  if (bottom < 0) return {};
  return {left, top, right - left, bottom - top + 1};
}

void GifWriter::open() {
  globalColours_ = canvas_.colours;
  EGifSetGifVersion(gif_, true);
  const ColourMap global(globalColours_);
  if (EGifPutScreenDesc(gif_, geometry_.width, geometry_.height, kColourResolutionBits, 0,
                        global.map) == GIF_ERROR)
    fail(gif_->Error);
  if (loop_) {
    // The application extension that browsers read as "repeat forever" (a count of 0).
    static const char kApplication[] = "NETSCAPE2.0";
    const std::array<GifByteType, 3> repeat{1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, kApplication) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, static_cast<int>(repeat.size()), repeat.data()) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_) == GIF_ERROR)
      fail(gif_->Error);
  }
}

void GifWriter::queueImage(const ShownPicture& picture, PixelRect stored, int64_t delay) {
  ImagePlace place;
  place.rect = geometry_.covering(stored);
  place.ownColours = picture.colours != globalColours_;
  place.colours = picture.colours;
  place.delay = delay;
  ImagePixels pixels{
      std::vector<uint8_t>(static_cast<std::size_t>(place.rect.width) * place.rect.height),
      place.rect.width, place.rect.height};
  scaleIndices(picture, geometry_, place.rect, pixels.indices.data());
  filling_.pixelCount += pixels.indices.size();
  filling_.places.push_back(place);
  filling_.pixels.push_back(std::move(pixels));
  if (filling_.pixelCount >= kBatchPixels || filling_.places.size() >= kBatchImages) {
    startBatch();
    writeCodedImages(codingThreads_);
  }
}

void GifWriter::startBatch() {
  if (filling_.places.empty()) return;
  filling_.codes = compressors_->run([pixels = std::move(filling_.pixels)] {
    std::vector<std::vector<uint8_t>> codes;
    codes.reserve(pixels.size());
    for (const ImagePixels& image : pixels)
      codes.push_back(compressImage(image.indices, image.width, image.height));
    return codes;
  });
  coding_.push_back(std::move(filling_));
  filling_ = Batch{};
}

// Writes the batches whose turn it is, leaving at most `keep` being compressed.
void GifWriter::writeCodedImages(std::size_t keep) {
  while (coding_.size() > keep) {
    const std::vector<std::vector<uint8_t>> codes = coding_.front().codes.get();
    const std::vector<ImagePlace>& places = coding_.front().places;
    for (std::size_t i = 0; i < places.size(); ++i) writeImage(places[i], codes[i]);
    coding_.pop_front();
  }
}

void GifWriter::writeImage(const ImagePlace& image, const std::vector<uint8_t>& code) {
  if (code.empty()) throw ExportError(out_.target().string(), "an image could not be compressed");
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = static_cast<int>(image.delay);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  std::array<GifByteType, 4> extension{};
  EGifGCBToExtension(&control, extension.data());
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension.size()),
                       extension.data()) == GIF_ERROR)
    fail(gif_->Error);
  const ColourMap local(image.colours);
  const PixelRect& r = image.rect;
  if (EGifPutImageDesc(gif_, r.left, r.top, r.width, r.height, false,
                       image.ownColours ? local.map : nullptr) == GIF_ERROR)
    fail(gif_->Error);
  // The description wrote the code size (4 bits for 16 colours, as in the compressed image);
  // the data blocks follow as they are, each a length byte and its bytes, then the empty one.
  std::size_t at = 0;
  bool first = true;
  while (at < code.size() && code[at] != 0) {
    const int result = first ? EGifPutCode(gif_, 4, &code[at]) : EGifPutCodeNext(gif_, &code[at]);
    if (result == GIF_ERROR) fail(gif_->Error);
    first = false;
    at += static_cast<std::size_t>(code[at]) + 1;
  }
  if (EGifPutCodeNext(gif_, nullptr) == GIF_ERROR) fail(gif_->Error);
  // giflib keeps its copy of a local colour table until the next image with one, and drops it
  // without freeing it when the next image has none: free it here, once the image is written.
  if (gif_->Image.ColorMap) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
}

void GifWriter::write(Frame& frame) {
  PixelRect stored{0, 0, frame.picture.width, frame.picture.rows};
  if (anyWritten_) {
    stored = changedRect(canvas_, frame.picture);
    if (stored.empty()) stored = {0, 0, 1, 1};  // nothing to see changes; the time still passes
  }
  canvas_ = std::move(frame.picture);
  if (!anyWritten_) open();
  anyWritten_ = true;
  int64_t delay = frame.delay;
  queueImage(canvas_, stored, std::min(delay, kLongestDelay));
  // A picture that stays longer than one delay can say goes on in frames that change nothing.
  for (delay -= kLongestDelay; delay > 0; delay -= kLongestDelay)
    queueImage(canvas_, {0, 0, 1, 1}, std::min(delay, kLongestDelay));
}

void GifWriter::show(const ShownPicture& picture, uint64_t atMicros) {
  const int64_t at = hundredthsAt(atMicros);
  if (!current_) {
    current_ = Frame{picture, at, 0};
    return;
  }
  if (at - current_->start < kShortestDelay) {
    current_->picture = picture;  // too soon to be seen apart: the later picture wins
    return;
  }
  current_->delay = at - current_->start;
  if (held_) enqueue(std::move(*held_));
  held_ = std::move(current_);
  current_ = Frame{picture, at, 0};
}

void GifWriter::finish(uint64_t endMicros) {
  if (!current_) throw ExportError(out_.target().string(), "the export holds no picture");
  current_->delay = std::max<int64_t>(hundredthsAt(endMicros) - current_->start, 0);
  if (held_ && current_->delay < kShortestDelay) {
    // The last change came too close to the end to be a frame of its own.
    held_->picture = std::move(current_->picture);
    held_->delay += current_->delay;
    current_.reset();
  }
  if (held_) enqueue(std::move(*held_));
  if (current_) enqueue(std::move(*current_));
  stopWorker();
  if (failure_) throw ExportError(out_.target().string(), *failure_);
  int error = 0;
  const int closed = EGifCloseFile(gif_, &error);
  gif_ = nullptr;
  if (closed == GIF_ERROR || !flush()) fail(error);
  if (!out_.commit()) throw ExportError(out_.target().string(), out_.reason());
}

}  // namespace projector
