#include "platform/common/dos_file_system.h"

namespace projector {
namespace {

class NoFiles : public FileSystem {
 public:
  FileStatus open(std::string_view, int&) override { return {dos_error::kFileNotFound, {}}; }
  FileStatus seekEnd(int, uint32_t&) override { return {dos_error::kInvalidHandle, {}}; }
  FileStatus seekStart(int) override { return {dos_error::kInvalidHandle, {}}; }
  FileStatus read(int, std::span<uint8_t>, uint32_t&) override { return {dos_error::kInvalidHandle, {}}; }
  FileStatus close(int) override { return {dos_error::kInvalidHandle, {}}; }
};

}  // namespace

std::unique_ptr<FileSystem> makeDosFileSystem(DriveMap) { return std::make_unique<NoFiles>(); }

}  // namespace projector
