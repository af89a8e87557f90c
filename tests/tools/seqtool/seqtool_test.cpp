// seqtool through the built binary, on files made by code.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "authoring/script_text.h"
#include "authoring/sequence_builder.h"
#include "png/png_picture.h"
#include "sequence/packing/image_packer.h"
#include "sequence/packing/plain_image_fixture.h"

namespace projector {
namespace {

namespace fs = std::filesystem;
using packing::clearPackingFields;

// One run of the tool, with its two output streams kept apart so that a test can tell a report
// from a complaint. The status stays -1 when the program did not exit by itself.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Gives each test a folder of its own and runs the built tool through the shell. Tests pass plain
// file names to path, write and read, which place them in that folder, and TearDown removes it
// with all the outputs.
class SeqtoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test's name together keep apart tests that run at the same time,
    // whether from one binary or from several.
    dir_ = fs::temp_directory_path() /
           ("seqtool_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // file is complete before its path is handed to a command.
    std::ofstream(path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path(name);
  }
  // A file that cannot be opened reads as empty, so a test that depends on its presence must check
  // the size or the content.
  std::vector<uint8_t> read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  }
  static std::string slurp(const std::string& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // The shell splits args into words, so a case can carry several options in one string, and a
  // path in it must hold no spaces. Both streams go to fixed files in the test's folder, which
  // each run overwrites; they are read into the result before the next run can replace them.
  ToolRun seqtool(const std::string& args) const {
    const std::string out = path("stdout.txt");
    const std::string err = path("stderr.txt");
    const std::string command = std::string(SEQTOOL_BINARY) + " " + args + " >" + out + " 2>" + err;
    const int raw = std::system(command.c_str());
    // The exit status has a meaning only when the process ended by exiting, so that is asked
    // first.
    return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
  }

  fs::path dir_;
};

// Takes its own copy, so the caller's image keeps its fields. Both sides of a comparison go
// through here, since packing may leave the header's packing fields different from those of the
// plain image.
std::vector<uint8_t> withoutPackingFields(std::vector<uint8_t> image) {
  clearPackingFields(image);
  return image;
}

TEST_F(SeqtoolTest, PackThenUnpackGivesThePlainImageBackForEveryMethod) {
  const auto plain = testing::makePlainImage({.frameCount = 30, .pictureBytes = 5000, .seed = 9});
  const std::string in = write("plain.seq", plain);
  // Each entry is pasted into the command line as it stands, which is how one of them brings its
  // own --passes option along. The last one names two methods in one list.
  for (const char* method : {"lzss", "lzw0", "lzw1", "lzw2", "dict --passes 3", "runs", "pairs",
                             "bytes", "pairs,bytes"}) {
    const ToolRun packed =
        seqtool(std::string("pack --method ") + method + " " + in + " " + path("p.seq"));
    ASSERT_EQ(packed.status, 0) << method << ": " << packed.err;
    EXPECT_NE(packed.out.find(" -> "), std::string::npos);
    const ToolRun unpacked = seqtool("unpack " + path("p.seq") + " " + path("u.seq"));
    ASSERT_EQ(unpacked.status, 0) << method << ": " << unpacked.err;
    auto out = read("u.seq");
    // The unpacked file may be longer than the plain one, and only the plain length is compared.
    // The size is checked first because resize would otherwise fill a short result with zeros and
    // hide the real cause.
    ASSERT_GE(out.size(), plain.size()) << method;
    out.resize(plain.size());
    EXPECT_EQ(withoutPackingFields(out), withoutPackingFields(plain)) << method;
  }
}

TEST_F(SeqtoolTest, UnpackCarriesTheRingFromOneFileToTheNext) {
  const auto first = testing::makePlainImage({.frameCount = 4, .pictureBytes = 800, .seed = 21});
  // The two files are alike but for the byte set at 0x30, so the second has much to gain from what
  // the first left in the ring.
  auto second = first;
  second[0x30] = 0x42;
  write("a.plain", first);
  write("b.plain", second);
  ASSERT_EQ(seqtool("pack --method lzss " + path("a.plain") + " " + path("a.seq")).status, 0);
  // With --after, the packer may refer back to data that a.seq leaves in the ring, so b.seq can be
  // unpacked rightly only after a.seq.
  const ToolRun relying = seqtool("pack --method lzss --after " + path("a.seq") + " " +
                                  path("b.plain") + " " + path("b.seq"));
  ASSERT_EQ(relying.status, 0) << relying.err;

  // Both pairs of input and output go into one command, since the ring lives only as long as one
  // run. The order matters: a.seq must come before b.seq.
  ASSERT_EQ(seqtool("unpack " + path("a.seq") + " " + path("a.out") + " " + path("b.seq") + " " +
                    path("b.out"))
                .status,
            0);
  EXPECT_EQ(read("a.out"), first);
  EXPECT_EQ(read("b.out"), second);
  // Alone, the second file meets a zero ring and comes out wrong.
  ASSERT_EQ(seqtool("unpack " + path("b.seq") + " " + path("alone.out")).status, 0);
  EXPECT_NE(read("alone.out"), second);
  // info has to unpack the file to list its frames, so it is given the same predecessor.
  const ToolRun info = seqtool("info --after " + path("a.seq") + " " + path("b.seq"));
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("frames (4)"), std::string::npos) << info.out;
}

TEST_F(SeqtoolTest, InfoShowsHeaderFramesAndImages) {
  const auto plain = testing::makePlainImage({.frameCount = 9, .pictureBytes = 700, .seed = 5});
  const std::string in = write("plain.seq", plain);
  // Packing with these two methods is what makes info report the packing as compaction, in the
  // text and in the JSON below.
  ASSERT_EQ(seqtool("pack --method runs,bytes " + in + " " + path("p.seq")).status, 0);
  const ToolRun text = seqtool("info " + path("p.seq"));
  ASSERT_EQ(text.status, 0) << text.err;
  // The runs of spaces are part of what is expected, so a change to the column widths of the
  // report fails here.
  for (const char* expected :
       {"packing  compaction", "frameCount           9", "tempo", "frames (9)", "images (",
        "planar", "chunks", "maskArea", "screenBottom", "dissolvePatterns10"}) {
    EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;
  }
  const ToolRun json = seqtool("info --json " + path("p.seq"));
  ASSERT_EQ(json.status, 0) << json.err;
  // The JSON must be the first thing on standard output, with no heading before it, so that
  // another program can read it.
  EXPECT_EQ(json.out.front(), '{');
  EXPECT_NE(json.out.find("\"packing\":\"compaction\""), std::string::npos);
  EXPECT_NE(json.out.find("\"frameCount\":9"), std::string::npos);
  EXPECT_NE(json.out.find("\"kindName\":"), std::string::npos);
}

TEST_F(SeqtoolTest, InfoReadsEachFrameLayoutFromItsOwnBytes) {
  // The values are chosen to show wrong widths or swapped fields: 0x1A4 is 420 and does not fit in
  // one byte, 0x83 is 131 and would turn negative as a signed byte, and 0x1234 and 0xBEEF read as
  // 4660 and 48879 only with their bytes in the right order.
  authoring::SequenceBuilder b;
  b.addClipWindow(8, 600, 300, 260);  // top past 255: the high-bits byte says so
  b.addPicture(frame_kind::kMovingObject, 2, 0x1A4, 77, 33, 0x83);
  b.addPaletteFrame(3, 9);
  b.addSound(2, 0x1234, 5, 0xBEEF);
  b.addLabel("intro");
  const ToolRun json = seqtool("info --json " + write("frames.seq", b.build()));
  ASSERT_EQ(json.status, 0) << json.err;
  // The whole object is matched, so the names, their order and the lack of spaces count too. The
  // label comes back filled up with spaces to seven characters, as "intro" plus two.
  for (const char* expected : {
           R"({"left":8,"right":600,"top":300,"bottom":260})",
           R"({"image":2,"x":420,"y":77,"shift":131,"delay":33})",
           R"({"image":3,"delay":9})",
           R"({"soundKind":2,"soundArg1":4660,"soundArg2":5,"soundArg3":48879})",
           R"({"label":"intro  "})",
       }) {
    EXPECT_NE(json.out.find(expected), std::string::npos) << expected << "\n" << json.out;
  }
}

TEST_F(SeqtoolTest, DamagedFilesAreRefusedNamingStageAndOffset) {
  // An LZW area whose last code is cut after its first byte.
  auto cut = testing::makePlainImage({.frameCount = 3, .pictureBytes = 100, .seed = 6});
  Bank bank;
  // The header is edited in a bank rather than in the vector, because SequenceHeader works on a
  // bank. The image is loaded while it is still whole, so that the start of its image records can
  // be asked for.
  testing::loadIntoBank(bank, cut);
  SequenceHeader h(bank);
  const uint16_t start = h.imageRecordsStart();
  // Everything from the first image record on gives way to three bytes, at start, start + 1 and
  // start + 2. The last of them is where the packed area is said to end, and so the offset that
  // the message must name.
  cut.resize(start);
  cut.insert(cut.end(), {0xC1, 0xC2, 0x01});
  h.setRleEscape(1);
  h.setLzwPacking(1);
  h.setLzwLast(static_cast<uint16_t>(start + 2));
  // Brings the header fields just set in the bank back into the file's bytes. Only the part before
  // start is copied, so the three new bytes stay.
  std::copy(bank.data(), bank.data() + start, cut.begin());
  write("cut.seq", cut);
  char offset[16];
  std::snprintf(offset, sizeof offset, "0x%04X", start + 2);
  for (const char* command : {"unpack", "info"}) {
    // Both commands must fail alike, but only unpack takes an output file.
    const ToolRun r = seqtool(std::string(command) + " " + path("cut.seq") +
                              (std::string(command) == "unpack" ? " " + path("o.seq") : ""));
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_NE(r.err.find(std::string("lzw stage stopped at offset ") + offset), std::string::npos)
        << r.err;
  }
  // A refused unpack must not leave an output behind, not even a partial one.
  EXPECT_FALSE(fs::exists(path("o.seq")));

  // One byte more than the 65,535 that the message gives as the limit.
  write("big.seq", std::vector<uint8_t>(65536, 0x80));
  const ToolRun big = seqtool("unpack " + path("big.seq") + " " + path("o.seq"));
  EXPECT_EQ(big.status, 1);
  EXPECT_NE(big.err.find("65,535"), std::string::npos);
  EXPECT_EQ(seqtool("info " + path("missing.seq")).status, 1);
}

TEST_F(SeqtoolTest, UsageErrorsAndHelp) {
  const std::string in = write("plain.seq", testing::makePlainImage({}));
  const std::string out = path("o.seq");
  const std::string scene = "pause 20\n";
  // The braces choose the vector's constructor from two iterators, so the text is written byte for
  // byte.
  const std::string description = write("scene.txt", {scene.begin(), scene.end()});
  // Status 2 means that the command line itself is wrong, such as a missing file name, an unknown
  // option or a --passes value that is no number. Status 1 means that it could be read but not
  // carried out: --passes 0 and --passes 11 are numbers, yet out of range.
  const std::pair<std::string, int> cases[] = {
      {"", 2},
      {"frobnicate", 2},
      {"info", 2},
      {"unpack " + in, 2},
      {"pack " + in + " " + out, 2},
      {"pack --method zip " + in + " " + out, 2},
      {"pack --method lzw1 --passes 2 " + in + " " + out, 2},
      {"pack --method dict --passes many " + in + " " + out, 2},
      {"pack --method dict --passes 11 " + in + " " + out, 1},
      {"pack --method dict --passes 0 " + in + " " + out, 1},
      {"build --passes 2 " + description + " " + out, 2},
      {"build --pack dict --passes x " + description + " " + out, 2},
      {"build --pack dict --passes 0 " + description + " " + out, 1},
      {"build --pack dict --passes 2 " + description + " " + out, 0},
      {"--help", 0},
      {"--version", 0},
      {"help", 0},
      {"info --help", 0},
      {"unpack --help", 0},
      {"pack --help", 0},
      {"build --help", 0},
      {"script --help", 0},
      {"script compile --help", 0},
      {"pack -h", 0},
      {"--bogus info " + in, 2},
      {"info --bogus " + in, 2},
      {"info " + in + " --after", 2},
      {"info --json=yes " + in, 2},
      {"unpack " + in + " " + out + " --bogus", 2},
      {"pack --method lzss --after " + in + " --passes 2 " + in + " " + out, 2},
      {"script decompile", 2},
      {"script compile --built-in " + description + " " + out, 2},
  };
  for (const auto& [args, status] : cases) {
    const ToolRun r = seqtool(args);
    EXPECT_EQ(r.status, status) << args << "\n" << r.err;
    // A failure must say something on standard error, whichever of the two statuses it has.
    if (status != 0) {
      EXPECT_FALSE(r.err.empty()) << args;
    }
    // Only the spelling --help is checked for its text; help and -h are checked for their status
    // alone.
    if (args.ends_with("--help")) {
      EXPECT_NE(r.out.find("usage: seqtool"), std::string::npos) << args;
    }
  }
}

// Every option takes its value after an equals sign or as the next argument, and a value is
// taken whatever it looks like; every other argument is a file, in its place.
TEST_F(SeqtoolTest, OptionsTakeTheirValueEitherWayAndEveryOtherArgumentIsAFile) {
  const std::string in = write("plain.seq", testing::makePlainImage({.frameCount = 5}));
  const std::string scene = "pause 20\n";
  const std::string description = write("scene.txt", {scene.begin(), scene.end()});
  ASSERT_EQ(seqtool("pack --method lzss " + in + " " + path("a.seq")).status, 0);
  // Has a space at both ends, so it can be set between a command and a file without more care.
  const std::string afterA = " --after " + path("a.seq") + " ";
  // The entries must all be std::string for the list to have one type, so the two that join
  // nothing are wrapped by hand. Several entries write the same output file, which also shows that
  // an existing output is no obstacle.
  for (const std::string& args : {
           "pack --method=dict --passes=2 " + in + " " + path("p.seq"),
           "pack " + in + " --passes 2 " + path("p.seq") + " --method dict",
           "pack --method=lzss --after=" + path("a.seq") + " " + in + " " + path("p.seq"),
           "info" + afterA + in,
           "info --after=" + path("a.seq") + " " + in + " --json",
           "unpack " + path("a.seq") + " " + path("u.seq"),
           "build --pack=runs --passes=1 " + description + " " + path("b.seq"),
           "build " + description + " --pack dict " + path("b.seq") + " --passes 3",
           std::string("script decompile --built-in"),
           std::string("script --built-in decompile"),
       }) {
    const ToolRun r = seqtool(args);
    EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
  }
}

TEST_F(SeqtoolTest, MistakesAreOneLineOfOurOwn) {
  const std::string in = write("plain.seq", testing::makePlainImage({}));
  // The second of each pair is the whole of standard error, not a part of it, so any further line,
  // such as a usage text or a library's own message, fails the test.
  const std::pair<std::string, std::string> cases[] = {
      {"pack --method", "seqtool: pack: --method needs a value\n"},
      {"pack --method dict --passes=many " + in + " o",
       "seqtool: pack: --passes needs a whole number, not 'many'\n"},
      {"info --jsn " + in, "seqtool: info: unknown option --jsn (see --help)\n"},
      {"info --json=1 " + in, "seqtool: info: --json takes no value\n"},
      {"--verbose info", "seqtool: unknown option --verbose (see --help)\n"},
  };
  for (const auto& [args, says] : cases) {
    const ToolRun r = seqtool(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.err, says) << args;
    // Nothing may reach standard output on a mistake, where it could be taken for a result.
    EXPECT_EQ(r.out, "") << args;
  }
  // The version is written out here, so it has to change together with the tool's own.
  EXPECT_EQ(seqtool("--version").out, "seqtool 0.1.0\n");
}

TEST_F(SeqtoolTest, InputsThatAreNoFilesAndOutputsThatCannotBeWrittenAreStatusOne) {
  const std::string in = write("plain.seq", testing::makePlainImage({}));
  // Nothing ever writes to this pipe, so a tool that simply opened it for reading would hang. It
  // has to look at the kind of file first.
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  { std::ofstream(path("huge.seq")) << ""; }
  // 3u << 30 is 3,221,225,472, which still fits in 32 unsigned bits but not in a signed int. The
  // file is made longer without writing its bytes, so on file systems with sparse files it takes
  // hardly any room.
  fs::resize_file(path("huge.seq"), 3u << 30);
  // Each case pairs a command with a part of its message. /dev/full can be opened, but each write
  // to it fails for lack of space, which tests the error that comes only after the output is open.
  // The script command refuses the same path earlier, because it exists.
  const std::pair<std::string, std::string> cases[] = {
      {"info " + dir_.string(), "it is a folder, not a file"},
      {"info /dev/zero", "it is a device, not a file"},
      {"unpack " + path("pipe") + " " + path("o.seq"), "it is a pipe, not a file"},
      {"script decompile " + dir_.string(), "it is a folder"},
      {"build /dev/zero " + path("o.seq"), "it is a device"},
      {"info " + path("huge.seq"), "it has 3,221,225,472 bytes"},
      {"unpack " + path("huge.seq") + " " + path("o.seq"),
       "the player loads only files of up to 65,535"},
      {"unpack " + in + " /dev/full", "cannot write /dev/full: No space left on device"},
      {"pack --method lzss " + in + " " + path("none/o.seq"), "there is no folder"},
      {"palette vga " + path("none/o.png"), "there is no folder"},
      {"script new /dev/full", "exists already"},
  };
  for (const auto& [args, says] : cases) {
    const ToolRun r = seqtool(args);
    EXPECT_EQ(r.status, 1) << args << "\n" << r.err;
    EXPECT_NE(r.err.find(says), std::string::npos) << args << "\n" << r.err;
  }
  // Several of the refused commands named this output, and none may have created it.
  EXPECT_FALSE(fs::exists(path("o.seq")));
}

TEST_F(SeqtoolTest, PairPackingSaysWhenItFallsBack) {
  const std::string in =
      write("noisy.seq", testing::makePlainImage({.pictureBytes = 9000, .noisy = true}));
  // Falling back is not a failure: the status stays 0 and the note goes to standard error, so a
  // caller that looks only at the status goes on.
  const ToolRun r = seqtool("pack --method pairs " + in + " " + path("p.seq"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("frame runs alone"), std::string::npos) << r.err;
}

// Each command says when it was given the other kind of file, or a folder (status 1), and
// never passes on a library's own words.
TEST_F(SeqtoolTest, EachCommandKnowsASequenceFromAShowScriptAndAFolderFromAFile) {
  const std::string sequence = write("SCENE.SEQ", testing::makePlainImage({.frameCount = 3}));
  const std::string text = "NOP\nLOAD \"SCENE.SEQ\"\nPLAY\nEND\n";
  const std::string source = write("show.txt", {text.begin(), text.end()});
  // The four lines of the source become four records, the count that info must give below.
  ASSERT_EQ(seqtool("script compile " + source + " " + path("SHOW.SHW")).status, 0);

  const ToolRun script = seqtool("info " + path("SHOW.SHW"));
  EXPECT_EQ(script.status, 0) << script.err;
  EXPECT_NE(script.out.find("show script, 4 records"), std::string::npos) << script.out;
  EXPECT_NE(script.out.find("LOAD \"SCENE.SEQ\""), std::string::npos) << script.out;

  const ToolRun asSequence = seqtool("info " + sequence);
  EXPECT_NE(asSequence.out.find("kind     sequence"), std::string::npos) << asSequence.out;

  const ToolRun decompiled = seqtool("script decompile " + sequence);
  EXPECT_EQ(decompiled.status, 1);
  EXPECT_NE(decompiled.err.find("is a sequence file, not a show script"), std::string::npos)
      << decompiled.err;

  // Named as a script, holding neither: the walk's fault is named.
  const std::string broken = write("BROKEN.SHW", {0x01, 0x00, 0x10});
  // The name ends like a script's, but the three bytes are neither kind of file. The message has
  // to say what is wrong with them, not just that they were refused.
  const ToolRun refused = seqtool("info " + broken);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("has a length of 1"), std::string::npos) << refused.err;

  const std::string folderPath = dir_.string();
  for (const std::string& args :
       {"info " + folderPath, "script decompile " + folderPath,
        "unpack " + folderPath + " " + path("out"), "build " + folderPath + " " + path("out")}) {
    const std::string& command = args;
    const ToolRun folder = seqtool(args);
    EXPECT_EQ(folder.status, 1) << command;
    EXPECT_NE(folder.err.find("is a folder, not a file"), std::string::npos)
        << command << ": " << folder.err;
    // The standard library's own stream errors carry names such as basic_ios, so this piece of
    // text gives away a message passed on unchanged.
    EXPECT_EQ(folder.err.find("basic_"), std::string::npos) << folder.err;
  }
}

TEST_F(SeqtoolTest, ScriptWarningsNameTheirLinesAndWerrorWritesNothing) {
  const std::string text = "LOAD \"bounce.seq\"\nPLAY\nEND\n";
  const std::string source = write("show.txt", {text.begin(), text.end()});
  const ToolRun warned = seqtool("script compile " + source + " " + path("A.SHW"));
  EXPECT_EQ(warned.status, 0) << warned.err;
  EXPECT_NE(warned.err.find("show.txt: line 1: warning: LOAD \"bounce.seq\" is in lower case"),
            std::string::npos)
      << warned.err;
  EXPECT_TRUE(fs::exists(path("A.SHW")));
  // The second compile gets another output name, since A.SHW exists already and would make the
  // check for a missing file useless.
  const ToolRun strict = seqtool("script compile --werror " + source + " " + path("B.SHW"));
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(strict.err.find("line 1: error:"), std::string::npos) << strict.err;
  EXPECT_FALSE(fs::exists(path("B.SHW")));

  // A new script begins right: it compiles without a word, and is never written over.
  ASSERT_EQ(seqtool("script new " + path("new.txt")).status, 0);
  // With --werror even one warning would end in status 1, so this holds the starting text of a new
  // script to the strictest check.
  const ToolRun fresh = seqtool("script compile --werror " + path("new.txt") + " " + path("N.SHW"));
  EXPECT_EQ(fresh.status, 0) << fresh.err;
  EXPECT_TRUE(fresh.err.empty()) << fresh.err;
  // The second call must refuse, or it would wipe out whatever had been written into the script
  // since the first.
  const ToolRun again = seqtool("script new " + path("new.txt"));
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("exists already"), std::string::npos) << again.err;
}

// A full screen of colour 4 (red in the start palette) and a pause of about a second; with
// `wait`, then a wait for a key without a time limit.
std::vector<uint8_t> redScene(bool wait = true) {
  authoring::SequenceBuilder b;
  const uint16_t red = b.addDirectPicture(authoring::IndexedPicture(80, 480, 4));
  b.addPicture(frame_kind::kPicture, red, 0, 0);
  b.addPause(20);
  if (wait) b.addWait(0);
  return b.build();
}

std::vector<uint8_t> scriptOf(const std::string& text) {
  // Here std::get throws when the compiler returned its other result, so a mistake in a test's
  // script stops that test at once.
  return std::get<std::vector<uint8_t>>(authoring::compileScript(text));
}

TEST_F(SeqtoolTest, SheetShowsThePageAfterEachFrameWithItsNumberKindAndDelay) {
  const std::string scene = write("scene.seq", redScene());
  const ToolRun r = seqtool("sheet " + scene + " " + path("sheet.png") + " --columns 2");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string error;
  const auto sheet = authoring::readPng(path("sheet.png"), error);
  ASSERT_TRUE(sheet) << error;
  // Two columns of 160-pixel pictures, two rows for three frames.
  EXPECT_EQ(sheet->width, 2 * (160 + 4) + 4);
  EXPECT_EQ(sheet->height, 2 * (120 + 32 + 8) + 4);
  // This point lies well inside the first picture, which must already show the red that its frame
  // drew.
  EXPECT_EQ(sheet->colours[sheet->at(80, 60)], (authoring::Rgb8{255, 0, 0}));
  // Under the picture, the label's ink.
  bool ink = false;
  // Searches the strip below the first picture for one bright pixel. That proves a label is there
  // without tying the test to a font or a wording.
  for (int y = 126; y < 158; ++y)
    for (int x = 4; x < 100; ++x) ink = ink || sheet->colours[sheet->at(x, y)].r > 200;
  EXPECT_TRUE(ink);

  // The scene draws with the start palette and holds no palette of its own, so there is nothing to
  // export.
  const ToolRun noPalette = seqtool("palette " + scene + " " + path("palette.png"));
  EXPECT_EQ(noPalette.status, 1);
  EXPECT_NE(noPalette.err.find("has no palette records"), std::string::npos) << noPalette.err;

  const std::string show = write("SHOW.SHW", scriptOf("NOP\nEND\n"));
  const ToolRun wrong = seqtool("sheet " + show + " " + path("no.png"));
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.err.find("is a show script, not a sequence"), std::string::npos) << wrong.err;
}

// The dry run tells the same virtual times as the player's own headless run, the waits for a
// key, and the message that ends the show.
TEST_F(SeqtoolTest, ShowTellsEachPlayItsTimesTheKeyWaitsAndTheMessage) {
  // TWICE.SHW uses the scene without a wait, because the headless player below is given no keys
  // and a wait without a limit would not end.
  write("RED.SEQ", redScene(false));
  write("WAIT.SEQ", redScene(true));
  write("TWICE.SHW", scriptOf("NOP\nLOAD \"RED.SEQ\"\nPLAY\nLOAD \"RED.SEQ\"\nPLAY\nEND\n"));
  // GONE.SEQ is never written, so the load after the first play ends the show with a message. The
  // wait in WAIT.SEQ is reported, and the dry run still goes on past it.
  write("GONE.SHW", scriptOf("NOP\nLOAD \"WAIT.SEQ\"\nPLAY\nLOAD \"GONE.SEQ\"\nEND\n"));
  const ToolRun text = seqtool("show " + path("GONE.SHW"));
  ASSERT_EQ(text.status, 0) << text.err;
  for (const char* says : {"C:WAIT.SEQ", "frames 1..3, 3 played", "waits for a key 1 time",
                           "message 1: FILE NOT FOUND!  C:GONE.SEQ"})
    EXPECT_NE(text.out.find(says), std::string::npos) << says << "\n" << text.out;
  const ToolRun gone = seqtool("show --json " + path("GONE.SHW"));
  EXPECT_NE(gone.out.find("\"end\":\"message\""), std::string::npos) << gone.out;

  const ToolRun json = seqtool("show --json " + path("TWICE.SHW"));
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"end\":\"ends\""), std::string::npos) << json.out;
  const std::string stats = path("stats.json");
  // The player gets the same folder and script as the dry run, and writes its times to a file so
  // that they can be compared.
  const std::string command = std::string(PROJECTOR_BINARY) + " --headless --dir " + dir_.string() +
                              " --script " + path("TWICE.SHW") + " --stats " + stats +
                              " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string statsText = slurp(stats);
  // Both plays start and end at the same microseconds in both runs.
  for (const std::string key : {"start_us", "end_us"}) {
    std::size_t at = 0, atJson = 0;
    for (int play = 0; play < 2; ++play) {
      // Each search starts one past the last hit, so the second round finds the second play. This
      // relies on both texts listing the plays in order and writing the colon directly after the
      // key.
      at = statsText.find("\"" + key + "\":", at + 1);
      atJson = json.out.find("\"" + key + "\":", atJson + 1);
      ASSERT_NE(at, std::string::npos) << statsText;
      ASSERT_NE(atJson, std::string::npos) << json.out;
      // Reading starts after the colon; std::stol skips spaces and stops at the first character
      // that is no digit, so the two texts may differ in layout.
      const long fromStats = std::stol(statsText.substr(statsText.find(':', at) + 1));
      const long fromShow = std::stol(json.out.substr(json.out.find(':', atJson) + 1));
      EXPECT_EQ(fromShow, fromStats) << key << " of play " << play;
    }
  }
}

TEST_F(SeqtoolTest, ShowFindsWhereALoopingShowRepeatsItself) {
  authoring::SequenceBuilder b;
  b.addPause(10);
  write("A.SEQ", b.build());
  // V1 counts 1 and 2, with a play each time, then 3 leads to the reset and back to the top.
  // Record 2 is thus reached several times with different values of V1, and only a return with the
  // same value is a true repeat.
  write("LOOP.SHW", scriptOf("NOP\ntop: LET V1 = V1 + 1\nIF V1 > 2 GOTO reset\nLOAD \"A.SEQ\"\n"
                             "PLAY\nGOTO top\nreset: LET V1 = 0\nGOTO top\n"));
  const ToolRun r = seqtool("show " + path("LOOP.SHW"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("then it repeats from record 2"), std::string::npos) << r.out;
  // A record that jumps to itself goes round at once, without waiting for the time limit.
  write("SELF.SHW", scriptOf("NOP\ntop: GOTO top\n"));
  // The round takes 0.050 ms of the show's time, and the repeat is dated from the very start, so
  // the first return to the record is enough to find it.
  const ToolRun self = seqtool("show " + path("SELF.SHW"));
  EXPECT_NE(self.out.find("repeats from record 2 what it did since 0:00.000 (a round of 0.050 ms)"),
            std::string::npos)
      << self.out;
  const ToolRun none = seqtool("show " + path("A.SEQ"));
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("is a sequence file, not a show script"), std::string::npos) << none.err;
}

}  // namespace
}  // namespace projector
