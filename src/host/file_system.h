#pragma once
// The file service of the host, shaped as the DOS calls the loader makes. Every result carries
// the DOS error number (0 = success) or a device failure with its critical-error code.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace projector {

namespace dos_error {
inline constexpr uint16_t kNone = 0;
inline constexpr uint16_t kInvalidFunction = 1;
inline constexpr uint16_t kFileNotFound = 2;
inline constexpr uint16_t kPathNotFound = 3;
inline constexpr uint16_t kTooManyOpenFiles = 4;
inline constexpr uint16_t kAccessDenied = 5;
inline constexpr uint16_t kInvalidHandle = 6;
inline constexpr uint16_t kNotEnoughMemory = 8;
inline constexpr uint16_t kInvalidAccessMode = 12;
inline constexpr uint16_t kInvalidData = 13;
inline constexpr uint16_t kInvalidDrive = 15;
inline constexpr uint16_t kNoMoreFiles = 18;
}  // namespace dos_error

namespace device_error {
inline constexpr uint8_t kWriteProtected = 0;
inline constexpr uint8_t kDriveNotReady = 2;
inline constexpr uint8_t kGeneralFailure = 12;  // an I/O fault with no better code
}  // namespace device_error

struct FileStatus {
  uint16_t dosError = dos_error::kNone;
  std::optional<uint8_t> deviceFailure;  // set when the device failed (critical error)
  bool ok() const { return dosError == dos_error::kNone && !deviceFailure; }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // `name` is the DOS name as the loader passes it: optional "X:" drive, then an 8.3 name.
  virtual FileStatus open(std::string_view name, int& handle) = 0;
  virtual FileStatus seekEnd(int handle, uint32_t& size) = 0;
  virtual FileStatus seekStart(int handle) = 0;
  virtual FileStatus read(int handle, std::span<uint8_t> destination, uint32_t& bytesRead) = 0;
  virtual FileStatus close(int handle) = 0;
};

}  // namespace projector
