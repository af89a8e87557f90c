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

GifWriter::GifWriter(const std::string& path, OutputGeometry geometry, bool loopForever)
    : out_(path), geometry_(std::move(geometry)), loop_(loopForever) {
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
      if (queue_.empty()) return;
      frame = std::move(queue_.front());
      queue_.pop_front();
    }
    taken_.notify_one();
    try {
      write(frame);
    } catch (const ExportError& error) {
      std::lock_guard lock(mutex_);
      failure_ = error.reason();
      queue_.clear();
      taken_.notify_all();
      return;
    }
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

void GifWriter::writeImage(const ShownPicture& picture, PixelRect stored, int64_t delay) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = static_cast<int>(delay);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  std::array<GifByteType, 4> extension{};
  EGifGCBToExtension(&control, extension.data());
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension.size()),
                       extension.data()) == GIF_ERROR)
    fail(gif_->Error);

  const PixelRect rect = geometry_.covering(stored);
  const bool ownColours = picture.colours != globalColours_;
  const ColourMap local(picture.colours);
  if (EGifPutImageDesc(gif_, rect.left, rect.top, rect.width, rect.height, false,
                       ownColours ? local.map : nullptr) == GIF_ERROR)
    fail(gif_->Error);
  scratch_.resize(static_cast<std::size_t>(rect.width) * rect.height);
  scaleIndices(picture, geometry_, rect, scratch_.data());
  if (EGifPutLine(gif_, scratch_.data(), static_cast<int>(scratch_.size())) == GIF_ERROR)
    fail(gif_->Error);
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
  writeImage(frame.picture, stored, std::min(delay, kLongestDelay));
  // A picture that stays longer than one delay can say goes on in frames that change nothing.
  for (delay -= kLongestDelay; delay > 0; delay -= kLongestDelay)
    writeImage(frame.picture, {0, 0, 1, 1}, std::min(delay, kLongestDelay));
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
