#pragma once
// The file service on a modern file system: drive letters map to folders, 8.3 names are looked
// up case-insensitively inside their folder, and a name that could leave its folder is refused.

#include <filesystem>
#include <map>
#include <memory>

#include "host/file_system.h"

namespace projector {

struct DriveMap {
  char currentDrive = 'C';
  std::map<char, std::filesystem::path> folders;  // upper-case letter -> folder
};

std::unique_ptr<FileSystem> makeDosFileSystem(DriveMap drives);

}  // namespace projector
