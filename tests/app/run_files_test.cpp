// The files a person names on the player's command line, and the files a run writes, as a
// person meets them: what is refused before the show, what a run leaves behind and how it
// ends.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/run_command.h"

namespace projector {
namespace {

namespace fs = std::filesystem;
using Result = testing::CommandResult;

// The arguments are one string in which quotes count: rows such as --dir '' need the two quotes to
// arrive as one empty argument.
Result runPlayer(const std::string& arguments) {
  return testing::runCommand(PROJECTOR_BINARY, arguments);
}

// A file that cannot be opened reads as an empty string, so a search in the text of a missing
// output fails the expectation instead of throwing.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before a player is started on it.
void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A plain PCM file has 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header
// before the first sample; the last four of the 44 hold the size of the data.
constexpr std::size_t kWavHeaderBytes = 44;

// Record 2 jumps to itself: a show that never ends by itself.
const std::vector<uint8_t> kEndlessScript = {3, 0, 0x10, 6, 0, 0x09, 0, 2, 0};

// Gives each test a new folder that holds only LOOP.SHW and removes it with all its contents
// afterwards. Tests compare leftBehind() with a full list of names, so a forgotten temporary file
// fails them too.
class RunFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "run-files-XXXXXX").string();
    // mkdtemp replaces the six X in the string's own buffer, so after the call pattern is the name
    // of the folder that was made.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    writeBytes(root_ / "LOOP.SHW", kEndlessScript);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string at(const std::string& name) const { return (root_ / name).string(); }
  // Everything in the folder but what the fixture put there.
  std::vector<std::string> leftBehind() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_))
      if (e.path().filename() != "LOOP.SHW") names.push_back(e.path().filename());
    // A directory is read in no particular order. Sorted by byte value, capitals come first:
    // BIG.SEQ before big.shw.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

TEST_F(RunFiles, WhatCannotBeReadIsAUsageErrorBeforeTheShow) {
  // Opening a pipe for reading waits until somebody writes to it, so a player that opened it
  // without looking at its type first would hang here.
  ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
  { std::ofstream(at("big.shw")) << ""; }
  // 3 * 1,073,741,824 = 3,221,225,472 bytes, more than a signed 32-bit integer holds, hence the
  // 3u. The file is grown without writing data, which takes next to no disk space where the file
  // system supports holes.
  fs::resize_file(at("big.shw"), 3u << 30);
  { std::ofstream(at("BIG.SEQ")) << ""; }
  fs::resize_file(at("BIG.SEQ"), 70000);
  struct Case {
    std::string arguments;
    std::string says;
  };
  const Case cases[] = {
      {"--script " + root_.string(), "--script " + root_.string() + ": it is a folder"},
      {"--keys " + root_.string(), "it is a folder"},
      {"--script " + at("pipe"), "it is a pipe"},
      {"--keys /dev/zero", "--keys /dev/zero: it is a device"},
      {"--script " + at("big.shw"), "it has 3,221,225,472 bytes; at most 8,007 are read"},
      {"--play " + at("BIG.SEQ"), "it has 70,000 bytes; at most 65,535"},
      {"--play " + root_.string() + "/pipe", "it is a pipe"},
      {"--script " + at("none.shw"), "No such file"},
      {"--dir " + at("none"), "--dir " + at("none") + ": there is no such folder"},
      {"--drive D=" + at("LOOP.SHW"), "it is not a folder"},
      {"--show-folder " + at("none"), "there is no such folder"},
      {"--play " + root_.string() + "/",
       "--play " + root_.string() + "/: it is a folder, not a sequence file; --show-folder " +
           root_.string() + "/ plays what a folder holds"},
      {"--play .", "--play .: it is a folder, not a sequence file"},
      {"--dir ''", "--dir needs a folder, not an empty name"},
      {"--drive ''", "--drive needs LETTER=DIR, such as D=/media/disk, not an empty name"},
      {"--stats ''", "--stats needs a file, not an empty name"},
      {"--screenshot " + at("a.png") + " --dump-screen " + at("a.png"),
       "--dump-screen " + at("a.png") + " and --screenshot " + at("a.png") + " name the same file"},
  };
  for (const Case& c : cases) {
    // The tick limit bounds a run that starts in spite of the mistake; its "time limit" message is
    // then what the last check in the loop finds.
    const Result r = runPlayer("--headless --max-ticks 10 " + c.arguments);
    EXPECT_EQ(r.status, 2) << c.arguments << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.arguments << "\n" << r.output;
    EXPECT_EQ(r.output.find("time limit"), std::string::npos) << "the show ran: " << c.arguments;
  }
  // Only the files made above remain: the refused outputs, a.png among them, were not even begun.
  EXPECT_EQ(leftBehind(), (std::vector<std::string>{"BIG.SEQ", "big.shw", "pipe"}));
}

TEST_F(RunFiles, AnOutputThatCannotBeWrittenIsNamedAndLeavesNothing) {
  fs::create_directories(root_ / "folder");
  struct Case {
    std::string option;
    const char* says;
  };
  // /dev/full can be opened, but every write to it fails for lack of space, so this error appears
  // only when the output is written. A failed output gives status 3, unlike the 2 of a usage
  // error.
  const Case cases[] = {
      {"--stats " + at("missing/stats.json"), "there is no folder"},
      {"--screenshot " + at("folder"), "it is a folder"},
      {"--stats /dev/full", "--stats /dev/full: not written: No space left on device"},
      {"--dump-screen /dev/full", "No space left on device"},
  };
  for (const Case& c : cases) {
    const Result r = runPlayer("--headless --max-ticks 30 --dir " + root_.string() + " --script " +
                               at("LOOP.SHW") + " " + c.option);
    EXPECT_EQ(r.status, 3) << c.option << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.option << "\n" << r.output;
  }
  // The missing folder was not created for the output, and no temporary file stayed behind.
  EXPECT_EQ(leftBehind(), std::vector<std::string>{"folder"});
}

TEST_F(RunFiles, AFileSizeLimitFailsOnlyTheOutputThatPassesIt) {
  // The limit is inherited through exec, which also makes the player's status the one that is
  // returned. 64 blocks are 32,768 bytes where the shell counts in the 512-byte blocks of POSIX:
  // too few for the sound, enough for the statistics. Passing the limit raises SIGXFSZ, which by
  // default ends a process; the run has to survive that to report "File too large".
  const std::string run = "ulimit -f 64; exec " + std::string(PROJECTOR_BINARY) +
                          " --headless --max-ticks 400 --dir " + root_.string() + " --script " +
                          at("LOOP.SHW") + " --audio " + at("a.wav") + " --stats " + at("s.json");
  const Result r = testing::runCommand("sh", "-c '" + run + "'");
  EXPECT_EQ(r.status, 3) << r.output;
  EXPECT_NE(r.output.find("--audio " + at("a.wav") + ": not written: File too large"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(leftBehind(), std::vector<std::string>{"s.json"});
  // The statistics already carry the failing status, so they are completed after the sound has
  // failed.
  EXPECT_NE(contents(at("s.json")).find("\"exit_status\": 3"), std::string::npos);
}

// Whether process `pid` has a handler of its own for `signal` (its SigCgt mask in /proc).
bool catches(pid_t pid, int signal) {
  // The mask is hexadecimal with signal n at bit n - 1: SIGTERM is 15, so bit 14, 0x4000. An
  // ignored signal is not in this mask. If the process has gone and the file cannot be opened, the
  // loop reads nothing and the answer is false.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  return false;
}

// Starts the endless show with every output and sends `signal` once the player catches it and
// `underWay` says that the show has run a little (a loaded machine may take long to start it).
int runAndSignal(const std::vector<std::string>& arguments, int signal,
                 const std::function<bool()>& underWay) {
  // The child becomes the player, while the parent polls it and sends the signal.
  const pid_t child = fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stderr);
    // execv wants pointers to non-const characters and a null pointer at the end. The strings stay
    // owned by `arguments`, which the child keeps until the new program replaces it.
    std::vector<char*> argv{const_cast<char*>(PROJECTOR_BINARY)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(PROJECTOR_BINARY, argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers that the
    // child has copied from the test process.
    _exit(127);
  }
  int raw = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  // Both conditions are needed: a handler can be in place before the show has written anything.
  // After two minutes the signal is sent regardless, so the wait for a start has an end.
  while (!(catches(child, signal) && underWay()) && std::chrono::steady_clock::now() < deadline) {
    // This call has then collected the child, so its number may no longer be signalled or waited
    // for; hence the return at once.
    if (waitpid(child, &raw, WNOHANG) == child) return -1;  // it ended by itself
    usleep(10 * 1000);
  }
  kill(child, signal);
  waitpid(child, &raw, 0);
  // A death by signal is told apart from an exit in the way of the shell: SIGTERM gives 128 + 15 =
  // 143.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// Whether the output `name` in `folder` has more than `bytes` under its temporary name yet.
bool writtenBeyond(const fs::path& folder, const std::string& name, uintmax_t bytes) {
  // The player creates and renames files while the folder is being read, so errors are taken as
  // codes: a file that vanishes in between is passed over instead of throwing.
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code gone;
    const uintmax_t size = fs::file_size(it->path(), gone);
    // For a.wav this matches names that begin with ".a.wav.", not the finished a.wav. On an error
    // file_size returns the largest possible value, which would pass the size test, so `gone` has
    // to be checked as well.
    if (it->path().filename().string().rfind("." + name + ".", 0) == 0 && !gone && size > bytes)
      return true;
  }
  return false;
}

TEST_F(RunFiles, ARunThatASignalEndsWritesItsOutputsWholeAndSaysSo) {
  // More than 44 bytes in the unfinished a.wav mean that samples follow the header, so the signal
  // arrives in the middle of the show.
  const int status = runAndSignal(
      {"--headless", "--dir", root_.string(), "--script", at("LOOP.SHW"), "--stats", at("s.json"),
       "--audio", at("a.wav"), "--frame-log", at("f.log"), "--screenshot", at("s.png")},
      SIGTERM, [this] { return writtenBeyond(root_, "a.wav", kWavHeaderBytes); });
  EXPECT_EQ(status, 0);
  // Each output stands under its final name, and none of the temporary ones is left.
  EXPECT_EQ(leftBehind(), (std::vector<std::string>{"a.wav", "f.log", "s.json", "s.png"}));
  const std::string stats = contents(at("s.json"));
  EXPECT_NE(stats.find("\"signal\": \"SIGTERM\""), std::string::npos) << stats;
  EXPECT_EQ(stats.back(), '\n');
  const std::string wav = contents(at("a.wav"));
  ASSERT_GT(wav.size(), kWavHeaderBytes);
  // The size is stored with its lowest byte first: 0x10 0x27 0 0 is 0x2710, 10,000. char may be
  // signed, so each byte passes through uint8_t, or 0xFF would become -1; the top byte is widened
  // to 32 unsigned bits before the shift, to keep it out of a sign bit.
  const uint32_t dataBytes = static_cast<uint8_t>(wav[40]) | static_cast<uint8_t>(wav[41]) << 8 |
                             static_cast<uint8_t>(wav[42]) << 16 |
                             static_cast<uint32_t>(static_cast<uint8_t>(wav[43])) << 24;
  // Holds only if the header's size was brought up to date for the length at which the signal cut
  // the sound off.
  EXPECT_EQ(dataBytes, wav.size() - kWavHeaderBytes);
  // A PNG file starts with the byte 0x89, and the three letters follow it.
  EXPECT_EQ(contents(at("s.png")).substr(1, 3), "PNG");
}

// As under nohup: the player starts with hang-ups ignored, lives through one, and a later
// termination ends it as usual (the statistics name that one, the first it heard).
TEST_F(RunFiles, AHangUpIgnoredByWhoStartedThePlayerDoesNotEndIt) {
  const pid_t child = fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stderr);
    // An ignored signal stays ignored across execl, whereas a handler would be reset, so the
    // player begins just as nohup would start it.
    signal(SIGHUP, SIG_IGN);
    execl(PROJECTOR_BINARY, PROJECTOR_BINARY, "--headless", "--dir", root_.c_str(), "--script",
          at("LOOP.SHW").c_str(), "--stats", at("s.json").c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Waits at least ten seconds if need be. A handler for SIGTERM shows that the player has set up
  // its signals, so the check of SIGHUP below does not simply come too early.
  for (int tries = 0; tries < 1000 && !catches(child, SIGTERM); ++tries) usleep(10 * 1000);
  EXPECT_FALSE(catches(child, SIGHUP));
  kill(child, SIGHUP);
  usleep(300 * 1000);
  // With WNOHANG the result is 0 while the child still runs; the pause before it gives a hang-up
  // time to take effect.
  EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "a hang-up ended the run";
  kill(child, SIGTERM);
  int raw = 0;
  waitpid(child, &raw, 0);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
  EXPECT_NE(contents(at("s.json")).find("\"signal\": \"SIGTERM\""), std::string::npos);
}

TEST_F(RunFiles, MaxSecondsEndsAShowThatNeverEndsThroughTheNormalExit) {
  // No tick limit is given, so only the real time limit can end this looping script.
  const Result r = runPlayer("--headless --max-seconds 0.5 --dir " + root_.string() + " --script " +
                             at("LOOP.SHW") + " --stats " + at("s.json"));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("projector: real time limit reached"), std::string::npos) << r.output;
  // The limit ends the run without a signal, and the statistics say so with null.
  EXPECT_NE(contents(at("s.json")).find("\"signal\": null"), std::string::npos);
}

TEST_F(RunFiles, MessagesAndLoadsOfNothingAreToldOnStandardError) {
  // Without --script the built-in show runs, and it asks for C:CRED.SEQ, which this folder lacks.
  // The missing file is reported on the terminal and in the statistics but is no failure of the
  // run, so the status stays 0.
  const Result missing =
      runPlayer("--headless --dir " + root_.string() + " --stats " + at("s.json"));
  EXPECT_EQ(missing.status, 0);
  EXPECT_NE(missing.output.find("projector: FILE NOT FOUND!  C:CRED.SEQ\n"), std::string::npos)
      << missing.output;
  EXPECT_NE(contents(at("s.json")).find("\"message_text\": \"FILE NOT FOUND!  C:CRED.SEQ\""),
            std::string::npos);
  // This test makes no notes.txt, yet --play accepts the name; the message has it in capitals with
  // the drive C: in front.
  const Result nothing = runPlayer("--headless --max-ticks 50 --play " + at("notes.txt"));
  EXPECT_EQ(nothing.status, 0);
  EXPECT_NE(nothing.output.find("nothing loaded for \"C:NOTES.TXT\""), std::string::npos)
      << nothing.output;
  // A script that loads nothing over and over says so once, not once a record.
  writeBytes(root_ / "AGAIN.SHW", {3,   0,   0x10, 13,  0,   0x03, 9, 'N',  'O', 'T', 'E',
                                   'S', '.', 'T',  'X', 'T', 6,    0, 0x09, 0,   2,   0});
  const Result again = runPlayer("--headless --max-ticks 50 --dir " + root_.string() +
                                 " --script " + at("AGAIN.SHW"));
  EXPECT_EQ(again.status, 0);
  const std::string line = "projector: nothing loaded for \"C:NOTES.TXT\"";
  const std::size_t first = again.output.find(line);
  EXPECT_NE(first, std::string::npos) << again.output;
  // The search goes on one character after the first match, so any second report would be found,
  // although the script keeps coming back to the same load.
  EXPECT_EQ(again.output.find(line, first + 1), std::string::npos) << again.output.substr(0, 400);
}

TEST_F(RunFiles, NamesFromOutsideReachTheTerminalWithTheirControlBytesEscaped) {
  writeBytes(at("keys.txt"), {'1', '0', '0', ' ', 0xFF, 0xFE, '\n'});
  struct Case {
    std::string program;
    std::string arguments;  // the names go in single quotes, byte for byte
    std::string says;
  };
  // The first name holds the escape sequence that sets a terminal's title, others hold the one for
  // blinking text or bytes that are not valid UTF-8. In `says` the doubled backslash stands for a
  // single printed one, so the byte 0x1B must appear as the four characters \x1B. The last row
  // asks the same of the second program.
  const Case cases[] = {
      {PROJECTOR_BINARY, "--headless --script '" + at("x\x1b]0;t\x07.shw") + "'",
       "x\\x1B]0;t\\x07.shw: No such file"},
      {PROJECTOR_BINARY, "--headless --keys " + at("keys.txt"), "unknown key name \"\\xFF\\xFE\""},
      // A name the player takes as it stands and puts in its message band.
      {PROJECTOR_BINARY, "--headless --max-ticks 50 --play '" + at("a\xff\x9b.seq") + "'",
       "projector: FILE NOT FOUND!  C:A\\xFF\\x9B.SEQ\n"},
      {PROJECTOR_BINARY, "'--\x1b[5m'", "unknown option --\\x1B[5m"},
      {SEQTOOL_BINARY, "info '" + at("q\x1b[5m.SEQ") + "'", "q\\x1B[5m.SEQ: No such file"},
  };
  for (const Case& c : cases) {
    const Result r = testing::runCommand(c.program, c.arguments);
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.arguments << "\n" << r.output;
    // Looks through the whole output, so a raw byte in any other line fails the test even when the
    // escaped form was found.
    EXPECT_EQ(r.output.find_first_of("\x1b\x07\xff\x9b"), std::string::npos) << r.output;
  }
}

}  // namespace
}  // namespace projector
