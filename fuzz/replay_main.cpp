// A fuzz target as a plain program, for builds without libFuzzer: runs the target's input
// function once on each file named, and on each file in each folder named (in name order).
// Whatever the target finds shows as it would under the fuzzer (a trap, a sanitizer report),
// after a line that names the input.
//   fuzz_TARGET_replay PATH...
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define PROJECTOR_REPLAY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PROJECTOR_REPLAY_SANITIZED 1
#endif
#endif
#ifdef PROJECTOR_REPLAY_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The input being replayed, for the fault handlers: they may only write what is already there.
char currentInput[4096];
volatile std::sig_atomic_t inputNamed = 0;

void nameCurrentInput() {
  if (inputNamed) return;
  inputNamed = 1;
  constexpr char kPrefix[] = "\nreplay: the fault above came from ";
  (void)!::write(STDERR_FILENO, kPrefix, sizeof kPrefix - 1);
  (void)!::write(STDERR_FILENO, currentInput, std::strlen(currentInput));
  (void)!::write(STDERR_FILENO, "\n", 1);
}

extern "C" void onFault(int signal) {
  nameCurrentInput();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Absolute, since a target may change the working directory.
std::vector<std::filesystem::path> inputsOf(const std::vector<std::string>& given) {
  std::vector<std::filesystem::path> inputs;
  for (const std::string& relative : given) {
    const std::filesystem::path path = std::filesystem::absolute(relative);
    if (!std::filesystem::is_directory(path)) {
      inputs.emplace_back(path);
      continue;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    inputs.insert(inputs.end(), files.begin(), files.end());
  }
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE-OR-FOLDER...\n", argv[0]);
    return 2;
  }
  for (const int signal : {SIGILL, SIGABRT, SIGSEGV, SIGBUS, SIGFPE}) std::signal(signal, onFault);
#ifdef PROJECTOR_REPLAY_SANITIZED
  __sanitizer_set_death_callback(nameCurrentInput);
#endif
  const std::vector<std::filesystem::path> inputs =
      inputsOf(std::vector<std::string>(argv + 1, argv + argc));
  if (inputs.empty()) {
    std::fprintf(stderr, "replay: no inputs\n");
    return 1;
  }
  for (const std::filesystem::path& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "replay: cannot read %s\n", input.c_str());
      return 1;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    std::snprintf(currentInput, sizeof currentInput, "%s", input.c_str());
    // A copy of exactly the input's size, so that a read past its end is a sanitizer report.
    const std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
  }
  std::printf("replayed %zu inputs\n", inputs.size());
  return 0;
}
