#pragma once
// One kind of export file. The follower of the run's clock hands it the pictures as they
// change and (for video) the sound; the writer encodes them as they come, never holding the
// show. Times are microseconds of the export: 0 is its first instant (--start).

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "export/shown_picture.h"

namespace projector {

// A file that cannot be written any further: the file and the reason, for standard error.
class ExportError : public std::runtime_error {
 public:
  ExportError(const std::string& file, const std::string& reason)
      : std::runtime_error(file + ": " + reason), reason_(reason) {}
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

class ExportWriter {
 public:
  virtual ~ExportWriter() = default;
  // The picture shown from atMicros on. Pictures come in time order, each one different from
  // the one before; the first at 0.
  virtual void show(const ShownPicture& picture, uint64_t atMicros) = 0;
  virtual bool takesSound() const { return false; }
  // The next sound samples of the export (sample i at i / 48,000 s), for writers that take it.
  virtual void sound(std::span<const int16_t>) {}
  // The export ends at endMicros: writes the rest and completes the file under its name.
  virtual void finish(uint64_t endMicros) = 0;
  // Throws ExportError on any failure.
};

}  // namespace projector
