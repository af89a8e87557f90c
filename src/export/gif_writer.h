#pragma once
// An animated GIF: one frame a change of the picture, holding only the rectangle that changed
// (with a colour table of its own when the colours differ from the first picture's), delays
// in hundredths of a second taken from rounded start times so the rounding never adds up.
// Changes closer together than 2/100 s, which browsers would slow to 1/10 s, are one frame
// showing the later picture. Frames are written as soon as their length is known, one behind,
// by a thread of their own (comparing and compressing a frame costs as much as playing it),
// the frames' pixels compressed (by giflib, into memory) in batches on threads side by side
// and copied into the file in order as coded blocks.

#include <gif_lib.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "export/export_writer.h"
#include "export/output_geometry.h"
#include "export/worker_pool.h"
#include "platform/common/output_file.h"

namespace projector {

class GifWriter : public ExportWriter {
 public:
  // The shortest delay that every browser plays as given, in hundredths of a second.
  static constexpr int64_t kShortestDelay = 2;

  // `threads`: how many images may be compressed at once.
  GifWriter(const std::string& path, OutputGeometry geometry, bool loopForever, unsigned threads);
  ~GifWriter() override;

  void show(const ShownPicture& picture, uint64_t atMicros) override;
  void finish(uint64_t endMicros) override;

  // A rectangle of stored pixels that holds every pixel whose colour differs between two
  // pictures of one size; empty when they look the same.
  static PixelRect changedRect(const ShownPicture& before, const ShownPicture& after);

 private:
  struct Frame {
    ShownPicture picture;
    int64_t start = 0;  // hundredths of a second
    int64_t delay = 0;
  };
  void open();
  // Hands a frame to the writing thread (waiting while a few are queued).
  void enqueue(Frame frame);
  void work();
  // Runs a step of the writing thread; false, with the failure kept, when it throws.
  bool tryToWrite(const std::function<void()>& writing);
  void stopWorker();
  // An image on its way into the file: where, with which colours, how long it stands.
  struct ImagePlace {
    PixelRect rect;
    bool ownColours = false;
    std::array<Rgb, 16> colours{};
    int64_t delay = 0;
  };
  struct ImagePixels {
    std::vector<uint8_t> indices;
    int width = 0, height = 0;
  };
  // Images compressed together by one thread: handing every small image to a thread of its
  // own costs more in waking threads than compressing it.
  struct Batch {
    std::vector<ImagePlace> places;
    std::vector<ImagePixels> pixels;  // until the batch is handed to a thread
    std::size_t pixelCount = 0;
    std::future<std::vector<std::vector<uint8_t>>> codes;  // LZW data blocks, one an image
  };
  void write(Frame& frame);
  void queueImage(const ShownPicture& picture, PixelRect stored, int64_t delay);
  void startBatch();
  void writeImage(const ImagePlace& image, const std::vector<uint8_t>& code);
  void writeCodedImages(std::size_t keep);
  [[noreturn]] void fail(int gifError);
  static int bufferBytes(GifFileType* gif, const GifByteType* bytes, int length);
  bool flush();

  OutputFile out_;
  OutputGeometry geometry_;
  bool loop_;
  GifFileType* gif_ = nullptr;
  std::optional<Frame> current_;  // on show; its end is not known yet
  std::optional<Frame> held_;     // its length is known; written when the next one is
  ShownPicture canvas_;           // what the frames written so far show
  std::array<Rgb, 16> globalColours_{};
  bool anyWritten_ = false;
  Batch filling_;             // images not yet handed to a thread
  std::deque<Batch> coding_;  // in the file's order, compressed side by side
  std::size_t codingThreads_ = 1;
  std::unique_ptr<WorkerPool> compressors_;
  std::vector<uint8_t> buffer_;  // bytes giflib gave that are not yet in the file

  std::mutex mutex_;
  std::condition_variable queued_, taken_;
  std::deque<Frame> queue_;
  bool closing_ = false;
  std::optional<std::string> failure_;  // what the writing thread met
  std::thread worker_;
};

}  // namespace projector
