#include "export/gif_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace projector {
namespace {

constexpr int64_t kMicrosPerDelayUnit = 10000;
constexpr int64_t kLongestDelay = 65535;  // the delay field has 16 bits
constexpr int kColourResolutionBits = 8;
constexpr int kColours = 16;
constexpr std::size_t kMostQueued = 4;

// The LZW data of one image of 16 colours, compressed by giflib into memory: the data blocks
// that follow the code-size byte, up to and with the empty block that ends them. A GIF of one
// image without colour tables has its code-size byte at a fixed place.
constexpr std::size_t kCodeSizeAt = 6 + 7 + 3 * kColours + 10;

int appendBytes(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + length);
  return length;
}

std::vector<uint8_t> compressImage(std::vector<uint8_t> pixels, int width, int height) {
  std::vector<uint8_t> file;
  int error = 0;
  GifFileType* gif = EGifOpen(&file, appendBytes, &error);
  if (!gif) return {};
  std::array<GifColorType, kColours> entries{};
  ColorMapObject* map = GifMakeMapObject(kColours, entries.data());
  const bool ok =
      EGifPutScreenDesc(gif, width, height, kColourResolutionBits, 0, map) != GIF_ERROR &&
      EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR &&
      EGifPutLine(gif, pixels.data(), static_cast<int>(pixels.size())) != GIF_ERROR;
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
  gif_ = EGifOpenFileName(out_.writingPath().c_str(), false, &error);
  if (!gif_) fail(error);
  worker_ = std::thread([this] { work(); });
}

GifWriter::~GifWriter() {
  stopWorker();
  if (gif_) {
    int ignored = 0;
    EGifCloseFile(gif_, &ignored);
  }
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
  tryToWrite([this] { writeCodedImages(0); });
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
  // A failed write has a better reason than giflib's guess of a full disk.
  const int cause = errno;
  if (gifError == E_GIF_ERR_WRITE_FAILED && cause != 0)
    throw ExportError(out_.target().string(), std::strerror(cause));
  throw ExportError(out_.target().string(), GifErrorString(gifError));
}

PixelRect GifWriter::changedRect(const ShownPicture& before, const ShownPicture& after) {
  const int width = after.width, rows = after.rows;
  if (before.width != width || before.rows != rows) return {0, 0, width, rows};
  // Index pairs that look alike: with the same colours, exactly the equal indices.
  std::array<std::array<bool, kColours>, kColours> alike{};
  for (int a = 0; a < kColours; ++a)
    for (int b = 0; b < kColours; ++b)
      alike[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] =
          before.colours[static_cast<std::size_t>(a)] == after.colours[static_cast<std::size_t>(b)];
  const bool sameColours = before.colours == after.colours;
  const auto rowDiffers = [&](int y) {
    const uint8_t* a = before.indices.data() + static_cast<std::size_t>(y) * width;
    const uint8_t* b = after.indices.data() + static_cast<std::size_t>(y) * width;
    if (sameColours) return std::memcmp(a, b, static_cast<std::size_t>(width)) != 0;
    for (int x = 0; x < width; ++x)
      if (!alike[a[x] & 15][b[x] & 15]) return true;
    return false;
  };
  int top = 0;
  while (top < rows && !rowDiffers(top)) ++top;
  if (top == rows) return {};
  int bottom = rows - 1;
  while (!rowDiffers(bottom)) --bottom;
  int left = width, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* a = before.indices.data() + static_cast<std::size_t>(y) * width;
    const uint8_t* b = after.indices.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < left; ++x)
      if (!alike[a[x] & 15][b[x] & 15]) {
        left = x;
        break;
      }
    for (int x = width - 1; x > right; --x)
      if (!alike[a[x] & 15][b[x] & 15]) {
        right = x;
        break;
      }
  }
  return {left, top, right - left + 1, bottom - top + 1};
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
  CodedImage image;
  image.rect = geometry_.covering(stored);
  image.ownColours = picture.colours != globalColours_;
  image.colours = picture.colours;
  image.delay = delay;
  std::vector<uint8_t> pixels(static_cast<std::size_t>(image.rect.width) * image.rect.height);
  scaleIndices(picture, geometry_, image.rect, pixels.data());
  image.code = std::async(std::launch::async, compressImage, std::move(pixels), image.rect.width,
                          image.rect.height);
  coding_.push_back(std::move(image));
  writeCodedImages(codingThreads_);
}

// Writes the images whose turn it is, leaving at most `keep` being compressed.
void GifWriter::writeCodedImages(std::size_t keep) {
  while (coding_.size() > keep) {
    writeImage(coding_.front());
    coding_.pop_front();
  }
}

void GifWriter::writeImage(CodedImage& image) {
  const std::vector<uint8_t> code = image.code.get();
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

void GifWriter::write(const Frame& frame) {
  PixelRect stored{0, 0, frame.picture.width, frame.picture.rows};
  if (anyWritten_) {
    stored = changedRect(canvas_, frame.picture);
    if (stored.empty()) stored = {0, 0, 1, 1};  // nothing to see changes; the time still passes
  }
  canvas_ = frame.picture;
  if (!anyWritten_) open();
  anyWritten_ = true;
  int64_t delay = frame.delay;
  queueImage(frame.picture, stored, std::min(delay, kLongestDelay));
  // A picture that stays longer than one delay can say goes on in frames that change nothing.
  for (delay -= kLongestDelay; delay > 0; delay -= kLongestDelay)
    queueImage(frame.picture, {0, 0, 1, 1}, std::min(delay, kLongestDelay));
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
  if (closed == GIF_ERROR) fail(error);
  if (!out_.commit()) throw ExportError(out_.target().string(), out_.reason());
}

}  // namespace projector
