/*
 * Drives loadByName against an in-memory file service and checks what it opens, where the bytes
 * land and how it fails. The name comes from the projector's file-name buffer, padded with spaces
 * to eight characters before the dot; its extension sends the file to the current bank as a
 * sequence, to the script area, or nowhere. A failed load throws ExitRequest and leaves the
 * message number in the stats. So each test first stores its files and sets the name, then loads,
 * and only then looks at the bank, the script area or the stats.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/run_end.h"
#include "interaction/file_loading.h"
#include "interaction/message_band.h"
#include "support/test_projector.h"

namespace projector {
namespace {

// One press of Enter, due at time 0. The tests that expect a load to end with a message start
// their projector with it.
HeadlessSettings oneKey() {
  HeadlessSettings settings;
  settings.keys.push_back({0, {0x1C, 0x0D}});
  return settings;
}

// Zeroes the buffer before copying, so nothing of a longer earlier name stays behind the new one.
// The copy has no bound of its own: the name must fit the buffer.
void setName(Projector& p, const std::string& fifteen) {
  p.fileName.bytes.fill(0);
  std::copy(fifteen.begin(), fifteen.end(), p.fileName.bytes.begin());
}

// A plain sequence image, which expansion leaves as it is: "SEQ" and no packing fields.
std::vector<uint8_t> plainSequence(std::size_t size, uint8_t fill) {
  std::vector<uint8_t> bytes(size, fill);
  const std::string magic = "SEQ";
  // The size test lets an image be shorter than the magic; with size 1 only the 'S' is written.
  for (std::size_t i = 0; i < magic.size() && i < size; ++i)
    bytes[i] = static_cast<uint8_t>(magic[i]);
  // These bytes would otherwise hold the fill value and could be taken for packing fields. The
  // cast keeps the three list elements of one type, which the loop over a braced list needs, as
  // the addition yields an int.
  for (const uint16_t at : {header_offset::rleEscape, header_offset::dictLast,
                            static_cast<uint16_t>(header_offset::dictLast + 1)})
    if (at < size) bytes[at] = 0;
  return bytes;
}

// The projector outlives the exception, so the message number can be read from its stats after the
// throw.
void expectEnds(Projector& p, uint16_t message) {
  EXPECT_THROW(loadByName(p.loader), ExitRequest);
  EXPECT_EQ(p.stats.message, message);
}

struct ExtensionCase {
  std::string buffer;  // bytes 0..14 of the file-name buffer
  std::string opened;  // what the file service is asked for; empty: nothing opened
  std::string after;   // the buffer's text afterwards
};

// In these rows an extension that begins with S loads a sequence, except SHW, which loads a
// script. For a sequence the buffer itself is rewritten, with the padding gone and the extension
// made SEQ; for a script the padding is dropped only from the name that is opened.
TEST(LoadByName, ExtensionDecidesWhatIsLoaded) {
  const std::vector<ExtensionCase> cases = {
      {"C:ZEP00   .SEQ", "C:ZEP00.SEQ", "C:ZEP00.SEQ"},
      {"C:ZEP00   .SQ ", "C:ZEP00.SEQ", "C:ZEP00.SEQ"},
      {"C:ZEP00   .S  ", "C:ZEP00.SEQ", "C:ZEP00.SEQ"},
      {"C:ABCDEFGH.SXY", "C:ABCDEFGH.SEQ", "C:ABCDEFGH.SEQ"},
      {"C:DEMO    .SHW", "C:DEMO.SHW", "C:DEMO    .SHW"},
      {"C:ZEP00   .   ", "", "C:ZEP00   .   "},
      {"C:ZEP00   .IMG", "", "C:ZEP00   .IMG"},
      {"C:ZEP00   .TXT", "", "C:ZEP00   .TXT"},
      {"C:ZEP00   .XYZ", "", "C:ZEP00   .XYZ"},
      {"C:ZEP00   .seq", "", "C:ZEP00   .seq"},  // exact upper-case letters only
  };
  for (const ExtensionCase& c : cases) {
    // A new projector for each row, so that the list of opened names starts empty.
    testing::TestProjector t;
    Projector& p = t.p();
    // The files are there for every row, so a row that opens nothing was turned away by its
    // extension and not by a missing file.
    t.files.files["C:ZEP00.SEQ"] = plainSequence(0x300, 0x11);
    t.files.files["C:ABCDEFGH.SEQ"] = plainSequence(0x300, 0x22);
    t.files.files["C:DEMO.SHW"] = {5, 0, 0x10, 3, 0};
    setName(p, c.buffer);
    loadByName(p.loader);
    if (c.opened.empty()) {
      EXPECT_TRUE(t.files.opened.empty()) << c.buffer;
    } else {
      ASSERT_EQ(t.files.opened.size(), 1u) << c.buffer;
      EXPECT_EQ(t.files.opened[0], c.opened);
    }
    EXPECT_EQ(p.fileName.text(), c.after);
  }
}

TEST(LoadByName, ScriptFileGoesIntoTheScriptArea) {
  testing::TestProjector t;
  Projector& p = t.p();
  // A marker that the file doesn't contain: the six bytes fill indexes 0 to 5, and index 6 must
  // still hold it.
  p.scriptArea.fill(0xEE);
  t.files.files["C:DEMO.SHW"] = {3, 0, 0x10, 3, 0, 0xFF};
  setName(p, "C:DEMO    .SHW");
  loadByName(p.loader);
  EXPECT_EQ(p.scriptArea[0], 3);
  EXPECT_EQ(p.scriptArea[5], 0xFF);
  EXPECT_EQ(p.scriptArea[6], 0xEE);  // not cleared behind the file
}

TEST(LoadByName, NameWithoutDriveIsOpenedWithoutOne) {
  testing::TestProjector t;
  Projector& p = t.p();
  t.files.files["ZEP00.SEQ"] = plainSequence(0x300, 0);
  // The zero byte stands where the drive letter would be. It is built by count because a literal
  // starting with a zero byte would convert to an empty string.
  setName(p, std::string(1, '\0') + ":ZEP00   .SEQ");
  loadByName(p.loader);
  ASSERT_EQ(t.files.opened.size(), 1u);
  EXPECT_EQ(t.files.opened[0], "ZEP00.SEQ");
}

TEST(LoadSequenceFile, LoadsWithoutClearingTheBank) {
  // 1 and 2 are shorter than the magic, 3 is just the magic, and 65535 is the largest size that
  // loads.
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{0x300}, std::size_t{65535}}) {
    testing::TestProjector t;
    Projector& p = t.p();
    Bank& bank = p.image.current();
    // The old content is a plain image too, so behind a very short file the bank's header bytes
    // still hold no packing fields. Its fill differs from the file's, which makes a byte from the
    // wrong source visible.
    const std::vector<uint8_t> before = plainSequence(Bank::kSize, 0xC3);
    std::copy(before.begin(), before.end(), bank.data());
    std::vector<uint8_t> file = plainSequence(size, 0x5A);
    t.files.files["C:ZEP00.SEQ"] = file;
    setName(p, "C:ZEP00   .SEQ");
    loadByName(p.loader);
    EXPECT_EQ(bank.extent(), size);
    for (std::size_t i = 0; i < size; ++i)
      if (bank.byte(static_cast<uint32_t>(i)) != file[i])
        FAIL() << "size " << size << " byte " << i;
    // Behind the file's end the bank must keep its old bytes; only the extent tells how much of it
    // belongs to the file.
    for (std::size_t i = size; i < Bank::kSize; ++i)
      if (bank.byte(static_cast<uint32_t>(i)) != before[i])
        FAIL() << "size " << size << " byte " << i;
  }
}

TEST(LoadSequenceFile, SizeOf65536OrMoreEndsWithTheLimit) {
  // 65536 is the first size refused. Cut to 16 bits the two sizes would be 0 and 34464 and seem to
  // fit, so the check has to see the full size.
  for (const std::size_t size : {std::size_t{65536}, std::size_t{100000}}) {
    testing::TestProjector t(oneKey());
    Projector& p = t.p();
    t.files.files["C:ZEP00.SEQ"] = plainSequence(size, 1);
    setName(p, "C:ZEP00   .SEQ");
    expectEnds(p, own_message::kFileTooLarge);
    EXPECT_NE(messageText(p.messages, p.fileName, own_message::kFileTooLarge).find("65,535"),
              std::string::npos);
  }
}

TEST(LoadScriptFile, LongerThanTheScriptAreaIsRefused) {
  testing::TestProjector t(oneKey());
  Projector& p = t.p();
  // Exactly the area's size still loads; one byte more is refused.
  t.files.files["C:FULL.SHW"] = std::vector<uint8_t>(kScriptAreaBytes, 0x10);
  t.files.files["C:OVER.SHW"] = std::vector<uint8_t>(kScriptAreaBytes + 1, 0x20);
  setName(p, "C:FULL    .SHW");
  loadByName(p.loader);
  EXPECT_EQ(p.scriptArea.back(), 0x10);
  setName(p, "C:OVER    .SHW");
  expectEnds(p, own_message::kScriptTooLarge);
  // The refused file is filled with 0x20, so 0x10 here shows that it did not overwrite the area's
  // last byte.
  EXPECT_EQ(p.scriptArea.back(), 0x10);
}

TEST(LoadByName, MissingFileShowsMessage1WithTheName) {
  testing::TestProjector t(oneKey());
  Projector& p = t.p();
  setName(p, "C:ZEP00   .SEQ");
  expectEnds(p, 1);
  EXPECT_EQ(messageText(p.messages, p.fileName, 1), "FILE NOT FOUND!  C:ZEP00.SEQ");
}

// A file service whose operations fail as told.
class FailingFiles : public testing::MemoryFileSystem {
 public:
  // Left at its default, a status counts as ok and the call goes on to the memory file system, so
  // a row needs to set only the operation that should fail.
  FileStatus openResult, seekResult, readResult, closeResult;
  int closes = 0;
  FileStatus open(std::string_view name, int& handle) override {
    if (!openResult.ok()) return openResult;
    return MemoryFileSystem::open(name, handle);
  }
  FileStatus seekEnd(int handle, uint32_t& size) override {
    if (!seekResult.ok()) return seekResult;
    return MemoryFileSystem::seekEnd(handle, size);
  }
  FileStatus read(int handle, std::span<uint8_t> destination, uint32_t& bytesRead) override {
    if (!readResult.ok()) return readResult;
    return MemoryFileSystem::read(handle, destination, bytesRead);
  }
  FileStatus close(int handle) override {
    // Counted before the failure check, so a close that is told to fail is counted as well.
    ++closes;
    if (!closeResult.ok()) return closeResult;
    return MemoryFileSystem::close(handle);
  }
};

TEST(LoadByName, EveryFailureRowShowsItsMessage) {
  struct Row {
    const char* what;
    // Points to the status member that the row overwrites, which selects the failing operation.
    FileStatus FailingFiles::*operation;
    FileStatus status;
    uint16_t message;
  };
  // Only an open turns "file not found" into message 1; a read that fails with the same code shows
  // 2. A device failure comes with error code 0 and its own number in the second field: 0 and 2
  // are shown as they are, 12 as kDeviceFailure + 12.
  const std::vector<Row> rows = {
      {"open: not found", &FailingFiles::openResult, {dos_error::kFileNotFound, {}}, 1},
      {"open: path not found", &FailingFiles::openResult, {dos_error::kPathNotFound, {}}, 3},
      {"open: too many files", &FailingFiles::openResult, {dos_error::kTooManyOpenFiles, {}}, 4},
      {"open: access denied", &FailingFiles::openResult, {dos_error::kAccessDenied, {}}, 5},
      {"open: access mode", &FailingFiles::openResult, {dos_error::kInvalidAccessMode, {}}, 12},
      {"open: invalid drive", &FailingFiles::openResult, {dos_error::kInvalidDrive, {}}, 15},
      {"open: write protected", &FailingFiles::openResult, {0, uint8_t{0}}, 0},
      {"open: drive not ready", &FailingFiles::openResult, {0, uint8_t{2}}, 2},
      {"open: general failure",
       &FailingFiles::openResult,
       {0, uint8_t{12}},
       uint16_t{own_message::kDeviceFailure + 12}},
      {"seek: invalid handle", &FailingFiles::seekResult, {dos_error::kInvalidHandle, {}}, 6},
      {"read: invalid handle", &FailingFiles::readResult, {dos_error::kInvalidHandle, {}}, 6},
      {"read: access denied", &FailingFiles::readResult, {dos_error::kAccessDenied, {}}, 5},
      {"read: error 2 is not turned into 1",
       &FailingFiles::readResult,
       {dos_error::kFileNotFound, {}},
       2},
      {"read: no text", &FailingFiles::readResult, {40, {}}, 40},
      {"close: invalid handle", &FailingFiles::closeResult, {dos_error::kInvalidHandle, {}}, 6},
  };
  for (const Row& row : rows) {
    testing::TestProjector t(oneKey());
    FailingFiles files;
    files.files["C:ZEP00.SEQ"] = plainSequence(0x300, 0);
    files.*row.operation = row.status;
    // Replaces the projector's own file service, so the sequence had to be stored in this one.
    t.p().host.files = &files;
    setName(t.p(), "C:ZEP00   .SEQ");
    EXPECT_THROW(loadByName(t.p().loader), ExitRequest) << row.what;
    EXPECT_EQ(t.p().stats.message, row.message) << row.what;
    // Device failures sound the alarm before their message; other errors are silent.
    EXPECT_EQ(!t.speaker.events().empty(), row.status.deviceFailure.has_value()) << row.what;
    // Once the open has succeeded, a failed seek or read must still lead to a close; a failed open
    // leaves no handle to close.
    if (row.operation != &FailingFiles::openResult) {
      EXPECT_GE(files.closes, 1) << row.what;
    }
  }
}

}  // namespace
}  // namespace projector
