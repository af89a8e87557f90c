// seqtool: inspects, unpacks, packs and authors sequence files and show scripts.

#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "--help") {
    std::cout << "usage: seqtool COMMAND [ARGS]\n";
    return argc < 2 ? 2 : 0;
  }
  std::cerr << "seqtool: unknown command " << argv[1] << "\n";
  return 2;
}
