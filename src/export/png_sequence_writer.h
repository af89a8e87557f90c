#pragma once
// A PNG pattern: one paletted PNG a change of the picture, numbered from 1, and beside them
// timeline.txt with each file's start in virtual microseconds of the run, written last. The
// pictures are encoded on worker threads (a few waiting at most, so memory stays small) and
// written by a thread of their own; each file appears under its name only when whole. A writer that
// is not finished removes its files.

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "export/export_writer.h"
#include "export/output_geometry.h"
#include "platform/common/output_file.h"

namespace projector {

class PngSequenceWriter : public ExportWriter {
 public:
  // `runStartMicros`: the run's virtual time at the export's first instant.
  PngSequenceWriter(std::string pattern, OutputGeometry geometry, uint64_t runStartMicros,
                    unsigned threads);
  ~PngSequenceWriter() override;

  void show(const ShownPicture& picture, uint64_t atMicros) override;
  void finish(uint64_t endMicros) override;

  static std::filesystem::path timelinePath(const std::string& pattern);

 private:
  struct Job {
    ShownPicture picture;
    std::string file;
  };
  // An encoded picture on its way into its file.
  struct Encoded {
    std::string file;
    std::vector<uint8_t> png;
  };
  void work();
  void encode(const Job& job, std::vector<uint8_t>& scratch);
  void writeFiles();
  void stopWorkers();
  void rethrowFailure();

  std::string pattern_;
  OutputGeometry geometry_;
  uint64_t runStart_;
  uint64_t count_ = 0;
  std::unique_ptr<OutputFile> timeline_;
  bool finished_ = false;

  std::mutex mutex_;
  std::condition_variable jobReady_, slotFree_, encodedReady_, encodedSlotFree_;
  std::deque<Job> jobs_;
  std::deque<Encoded> encoded_;
  std::size_t maxWaiting_;
  bool stopping_ = false;
  bool encodersDone_ = false;
  struct Failure {
    std::string file, reason;
  };
  std::optional<Failure> failure_;  // the first file that could not be made
  std::vector<std::string> written_;
  std::vector<std::thread> workers_;
  // The files are made by one thread: making files in one folder goes one at a time anyway,
  // and encoders waiting for the folder would leave the pictures waiting.
  std::thread fileWriter_;
};

}  // namespace projector
