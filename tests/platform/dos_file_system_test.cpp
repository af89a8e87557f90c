/*
 * Opens files by their DOS names through makeDosFileSystem, on a real temporary folder tree that
 * is built anew for each test. Two folders stand for drives C and B. The tests check either the
 * bytes that come back or the DOS error of the open, so lookup by case, drive letters, illegal
 * names, links and handles are all seen from the caller's side.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/common/dos_file_system.h"

namespace projector {
namespace {

namespace fs = std::filesystem;

class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dosfs-XXXXXX").string();
    // mkdtemp replaces the X characters inside the string itself, so `pattern` holds the real path
    // afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "show");
    fs::create_directories(root_ / "other");
    write(root_ / "show" / "zep00.seq", "plain");
    write(root_ / "other" / "secret.seq", "secret");
    write(root_ / "other" / "B.SEQ", "bee");
    DriveMap drives;
    drives.currentDrive = 'C';
    drives.folders['C'] = root_ / "show";
    // The drive letter is in lower case on purpose: the tests ask for B: and must still reach this
    // folder.
    drives.folders['b'] = root_ / "other";
    files_ = makeDosFileSystem(drives);
  }
  void TearDown() override { fs::remove_all(root_); }

  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before any test opens the file.
  static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

  // The whole file by its DOS name, or the DOS error of the open.
  std::string readAll(std::string_view name, uint16_t& error) {
    int handle = -1;
    const FileStatus opened = files_->open(name, handle);
    error = opened.dosError;
    // A failed open and an empty file both give an empty string; only `error` tells them apart.
    if (!opened.ok()) return {};
    uint32_t size = 0;
    EXPECT_TRUE(files_->seekEnd(handle, size).ok());
    // Finding the size leaves the position at the end, so without this step the read would get
    // nothing.
    EXPECT_TRUE(files_->seekStart(handle).ok());
    // Asks for ten bytes more than the file has, to show that a read stops at the end and reports
    // the true count.
    std::vector<uint8_t> bytes(size + 10);
    uint32_t got = 0;
    EXPECT_TRUE(files_->read(handle, bytes, got).ok());
    EXPECT_EQ(got, size);
    EXPECT_TRUE(files_->close(handle).ok());
    return std::string(bytes.begin(), bytes.begin() + got);
  }

  uint16_t openError(std::string_view name) {
    uint16_t error = 0;
    (void)readAll(name, error);
    return error;
  }

  fs::path root_;
  std::unique_ptr<FileSystem> files_;
};

TEST_F(DosFiles, NamesAreFoundInAnyCaseOnTheirDrive) {
  uint16_t error = 0;
  EXPECT_EQ(readAll("C:ZEP00.SEQ", error), "plain");
  EXPECT_EQ(readAll("ZEP00.SEQ", error), "plain");  // the current drive
  EXPECT_EQ(readAll("c:Zep00.Seq", error), "plain");
  // The file is stored as B.SEQ and asked for in lower case, the reverse of zep00.seq.
  EXPECT_EQ(readAll("B:b.seq", error), "bee");
  EXPECT_EQ(error, 0);
  EXPECT_EQ(openError("C:ZEP01.SEQ"), dos_error::kFileNotFound);
  EXPECT_EQ(openError("C:SECRET.SEQ"), dos_error::kFileNotFound);  // it lives on B:
}

TEST_F(DosFiles, AnExactMatchWinsOverOtherCases) {
  // Needs a file system that tells upper from lower case; otherwise this would overwrite zep00.seq
  // instead of adding a second file.
  write(root_ / "show" / "ZEP00.SEQ", "upper");
  uint16_t error = 0;
  EXPECT_EQ(readAll("C:ZEP00.SEQ", error), "upper");
  EXPECT_EQ(readAll("C:zep00.seq", error), "plain");
}

TEST_F(DosFiles, UnmappedDriveIsError15) {
  EXPECT_EQ(openError("D:ZEP00.SEQ"), dos_error::kInvalidDrive);
  EXPECT_EQ(openError("1:ZEP00.SEQ"), dos_error::kInvalidDrive);
}

TEST_F(DosFiles, NamesThatCouldLeaveTheFolderAreIllegal) {
  // Drive A is not mapped, yet its row expects kPathNotFound and not kInvalidDrive, so the name is
  // judged before the drive. The length limits are 8 and 3: ABCDEFGHI has nine characters and SEQQ
  // has four.
  for (const char* name :
       {"../x.SEQ", "C:../other/secret.seq", "A:/etc/PASSWD", "C:/etc/passwd", "C:..", "C:.",
        "C:.SEQ", "C:\\X.SEQ", "C:SUB/X.SEQ", "C:A:B.SEQ", "C:A*.SEQ", "C:A?.SEQ", "C:A B.SEQ",
        "C:A.B.C", "C:ABCDEFGHI.SEQ", "C:A.SEQQ", "C:A\x01.SEQ", "C:A|B.SEQ", "C:"}) {
    EXPECT_EQ(openError(name), dos_error::kPathNotFound) << name;
  }
}

TEST_F(DosFiles, LinksOutOfTheFolderAreRefused) {
  fs::create_symlink(root_ / "other" / "secret.seq", root_ / "show" / "OUT.SEQ");
  fs::create_symlink("/etc/passwd", root_ / "show" / "PASSWD.SEQ");
  // A link is judged by where it leads: this one stays inside the drive's folder and opens
  // normally.
  fs::create_symlink(root_ / "show" / "zep00.seq", root_ / "show" / "IN.SEQ");
  fs::create_symlink(root_ / "other", root_ / "show" / "DIR");
  uint16_t error = 0;
  EXPECT_EQ(openError("C:OUT.SEQ"), dos_error::kAccessDenied);
  EXPECT_EQ(openError("C:PASSWD.SEQ"), dos_error::kAccessDenied);
  EXPECT_EQ(readAll("C:IN.SEQ", error), "plain");
  EXPECT_EQ(openError("C:DIR"), dos_error::kAccessDenied);
}

TEST_F(DosFiles, OnlyPlainFilesOpen) {
  fs::create_directories(root_ / "show" / "SUB.SEQ");
  // Opening a FIFO to read normally blocks until a writer comes, so a plain blocking open would
  // hang the test.
  ASSERT_EQ(::mkfifo((root_ / "show" / "PIPE.SEQ").c_str(), 0600), 0);
  EXPECT_EQ(openError("C:SUB.SEQ"), dos_error::kAccessDenied);
  EXPECT_EQ(openError("C:PIPE.SEQ"), dos_error::kAccessDenied);  // and the open did not wait
}

TEST_F(DosFiles, AMissingFolderIsPathNotFound) {
  DriveMap drives;
  // This folder is never created. Building the file system with it is accepted, and the error
  // comes with the open.
  drives.folders['C'] = root_ / "gone";
  int handle = -1;
  EXPECT_EQ(makeDosFileSystem(drives)->open("C:ZEP00.SEQ", handle).dosError,
            dos_error::kPathNotFound);
}

TEST_F(DosFiles, UnknownHandlesAreError6) {
  uint32_t size = 0;
  std::vector<uint8_t> bytes(4);
  // None of the numbers 99, -1 and 5 was handed out by an open.
  EXPECT_EQ(files_->seekEnd(99, size).dosError, dos_error::kInvalidHandle);
  EXPECT_EQ(files_->seekStart(-1).dosError, dos_error::kInvalidHandle);
  EXPECT_EQ(files_->read(5, bytes, size).dosError, dos_error::kInvalidHandle);
  EXPECT_EQ(files_->close(5).dosError, dos_error::kInvalidHandle);
  int handle = -1;
  ASSERT_TRUE(files_->open("C:ZEP00.SEQ", handle).ok());
  EXPECT_TRUE(files_->close(handle).ok());
  // Closing gives up the handle, so a second close is refused like any unknown number.
  EXPECT_EQ(files_->close(handle).dosError, dos_error::kInvalidHandle);
}

}  // namespace
}  // namespace projector
