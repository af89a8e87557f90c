/*
 * Turns shown pictures into numbered PNG files through two queues. show() adds a line to the
 * timeline and queues a job, the encoder threads turn jobs into PNG bytes, and a single thread
 * writes those to files. One mutex guards both queues, the stop flags, the failure and the list of
 * written files. A failure on a thread is only stored there; it reaches the caller as an
 * ExportError from a later show() or from finish().
 */
#include "export/png_sequence_writer.h"

#include "export/export_settings.h"
#include "png/png_writer.h"

namespace projector {
std::filesystem::path PngSequenceWriter::timelinePath(const std::string& pattern) {
  return std::filesystem::path(pattern).parent_path() / "timeline.txt";
}

PngSequenceWriter::PngSequenceWriter(std::string pattern, OutputGeometry geometry,
                                     uint64_t runStartMicros, unsigned threads)
    : pattern_(std::move(pattern)),
      geometry_(std::move(geometry)),
      runStart_(runStartMicros),
      maxWaiting_(2 * std::max(threads, 1u)) {
  timeline_ = std::make_unique<OutputFile>(timelinePath(pattern_));
  if (!timeline_->open() ||
      !timeline_->write("# file start_us (virtual time of the run); the last line is its end\n"))
    throw ExportError(timeline_->target().string(), timeline_->reason());
  // Threads start only once the timeline is open: a constructor that throws runs no destructor of
  // its own class to join them, and destroying a joinable std::thread ends the program.
  for (unsigned i = 0; i < std::max(threads, 1u); ++i) workers_.emplace_back([this] { work(); });
  fileWriter_ = std::thread([this] { writeFiles(); });
}

PngSequenceWriter::~PngSequenceWriter() {
  stopWorkers();
  if (finished_) return;
  std::error_code ignored;
  // written_ needs no lock here, as the threads that touch it have been joined.
  for (const std::string& file : written_) std::filesystem::remove(file, ignored);
}

// Stops in two stages. The encoders first work off the jobs still queued and are joined; only then
// does encodersDone_ let the file writer leave when its queue is empty. Set earlier, it could end
// the writer while an encoder still had a picture to hand over. The joinable() checks let the
// destructor call this again after finish().
void PngSequenceWriter::stopWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  jobReady_.notify_all();
  encodedSlotFree_.notify_all();
  for (std::thread& worker : workers_)
    if (worker.joinable()) worker.join();
  {
    std::lock_guard lock(mutex_);
    encodersDone_ = true;
  }
  encodedReady_.notify_all();
  if (fileWriter_.joinable()) fileWriter_.join();
}

void PngSequenceWriter::rethrowFailure() {
  std::lock_guard lock(mutex_);
  if (failure_) throw ExportError(failure_->file, failure_->reason);
}

void PngSequenceWriter::show(const ShownPicture& picture, uint64_t atMicros) {
  rethrowFailure();
  const std::string file = patternFileName(pattern_, ++count_);
  const std::string name = std::filesystem::path(file).filename().string();
  if (!timeline_->write(name + " " + std::to_string(runStart_ + atMicros) + "\n"))
    throw ExportError(timeline_->target().string(), timeline_->reason());
  std::unique_lock lock(mutex_);
  // Holds the caller back while the queue is full: with 4 threads, 8 jobs may wait.
  slotFree_.wait(lock, [this] { return jobs_.size() < maxWaiting_; });
  jobs_.push_back({picture, file});
  jobReady_.notify_one();
}

void PngSequenceWriter::work() {
  std::vector<uint8_t> scratch;
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      jobReady_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Stopping alone does not end an encoder; it leaves only when no job is left.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    slotFree_.notify_one();
    encode(job, scratch);
  }
}

void PngSequenceWriter::encode(const Job& job, std::vector<uint8_t>& scratch) {
  // At the stored size the picture's own indices are the PNG's pixels.
  const uint8_t* pixels = job.picture.indices.data();
  if (!geometry_.isStoredSize(job.picture)) {
    scratch.resize(static_cast<std::size_t>(geometry_.width) * geometry_.height);
    scaleIndices(job.picture, geometry_, {0, 0, geometry_.width, geometry_.height}, scratch.data());
    pixels = scratch.data();
  }
  std::vector<uint8_t> png =
      encodeIndexedPng(geometry_.width, geometry_.height, pixels, job.picture.colours,
                       geometry_.aspectNum, geometry_.aspectDen);
  std::unique_lock lock(mutex_);
  if (png.empty()) {
    if (!failure_) failure_ = Failure{job.file, "the PNG could not be made"};
    return;
  }
  // During a stop the limit is lifted, so encoded_ may then grow past maxWaiting_.
  encodedSlotFree_.wait(lock, [this] { return encoded_.size() < maxWaiting_ || stopping_; });
  encoded_.push_back({job.file, std::move(png)});
  encodedReady_.notify_one();
}

void PngSequenceWriter::writeFiles() {
  for (;;) {
    Encoded encoded;
    {
      std::unique_lock lock(mutex_);
      encodedReady_.wait(lock, [this] { return encodersDone_ || !encoded_.empty(); });
      if (encoded_.empty()) return;
      encoded = std::move(encoded_.front());
      encoded_.pop_front();
    }
    encodedSlotFree_.notify_one();
    OutputFile out(encoded.file);
    const bool whole = out.write(encoded.png) && out.commit();
    // After a failure the loop keeps taking pictures, so encoders waiting for a slot still get
    // one.
    std::lock_guard lock(mutex_);
    if (whole)
      written_.push_back(encoded.file);
    else if (!failure_)
      failure_ = Failure{encoded.file, out.reason()};
  }
}

// The threads are joined before the failure is checked, so one in the last pictures still counts,
// and the timeline is committed only after that. A throw leaves finished_ false, and the
// destructor then removes the PNGs already written.
void PngSequenceWriter::finish(uint64_t endMicros) {
  stopWorkers();
  rethrowFailure();
  if (!timeline_->write("end " + std::to_string(runStart_ + endMicros) + "\n") ||
      !timeline_->commit())
    throw ExportError(timeline_->target().string(), timeline_->reason());
  finished_ = true;
}

}  // namespace projector
