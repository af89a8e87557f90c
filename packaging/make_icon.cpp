// Writes the program's icon as a PNG of the size asked for: make_icon OUT.png SIZE.
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/common/output_file.h"
#include "platform/sdl/window_icon.h"
#include "png/png_writer.h"

// Checks the arguments, draws the icon in memory, encodes it and writes it out. Status 2 is a bad
// command line, 1 an image not made or not written.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_icon OUT.png SIZE\n";
    return 2;
  }
  // Text without a leading number gives 0, which the range test refuses.
  const int size = std::atoi(argv[2]);
  if (size < 16 || size > 1024) {
    std::cerr << "make_icon: a size from 16 to 1024, not " << argv[2] << "\n";
    return 2;
  }
  const auto png = projector::encodeRgbaPng(size, size, projector::windowIconRgba(size));
  std::string reason;
  if (png.empty() || !projector::writeOutputFile(argv[1], png, reason)) {
    std::cerr << "make_icon: " << argv[1] << ": " << (png.empty() ? "no PNG made" : reason) << "\n";
    return 1;
  }
  return 0;
}
