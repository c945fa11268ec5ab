#include "common/FileHelpers.h"
#include "common/FileSave.h"
#include "tests/common/Unprivileged.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class FileSaveTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zenta-save-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/data.ini";
        ASSERT_TRUE(unprivileged::GiveTo(dir_, 0755));
    }
    void TearDown() override
    {
        SetSaveWriteFault(nullptr);
        ::chmod(dir_.c_str(), 0755);
        fs::remove_all(dir_);
    }
    void Write(const std::string& text, const std::string& name = {})
    {
        std::ofstream(name.empty() ? path_ : name, std::ios::binary) << text;
    }
    static std::string Read(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        return names;
    }
    static struct stat Stat(const std::string& name)
    {
        struct stat st {};
        ::stat(name.c_str(), &st);
        return st;
    }

    std::string dir_;
    std::string path_;
};

// Fails the second write of new contents: the first has already changed the file when it is
// written in place.
int FailSecondWrite(const std::string&, uint64_t offset, size_t)
{
    return offset > 0 ? ENOSPC : 0;
}

// Writes the new contents in two pieces; 0 when the save succeeded, else the errno.
int SaveInTwoPieces(const std::string& path, const std::string& first, const std::string& second)
{
    FileSave save(path);
    if (!save.IsOpen())
        return save.Error();
    save.Write(first);
    save.Write(second);
    return save.Commit() ? 0 : save.Error();
}

} // namespace

TEST_F(FileSaveTest, ReplacesTheFileKeepingItsModeAndOwner)
{
    Write("old contents");
    ASSERT_TRUE(unprivileged::GiveTo(path_, 0640));
    ASSERT_EQ(SaveInTwoPieces(path_, "new ", "contents"), 0);
    EXPECT_EQ(Read(path_), "new contents");
    struct stat st = Stat(path_);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, unprivileged::User());
    EXPECT_EQ(st.st_gid, unprivileged::Group());
    EXPECT_EQ(Names(), std::vector<std::string>{"data.ini"});
}

// Both ways of saving keep the old contents whole when a write fails part way.
TEST_F(FileSaveTest, AFailedWriteKeepsTheOldContents)
{
    for (bool readOnlyDir : {false, true}) {
        SCOPED_TRACE(readOnlyDir ? "in place" : "temporary file");
        Write("old contents that are longer than the first piece");
        ASSERT_TRUE(unprivileged::GiveTo(path_, 0644));
        ::chmod(dir_.c_str(), readOnlyDir ? 0555 : 0755);
        SetSaveWriteFault(&FailSecondWrite);
        int result = unprivileged::Run([&] { return SaveInTwoPieces(path_, "NEW", "REST"); });
        SetSaveWriteFault(nullptr);
        ::chmod(dir_.c_str(), 0755);
        EXPECT_EQ(result, ENOSPC);
        EXPECT_EQ(Read(path_), "old contents that are longer than the first piece");
        EXPECT_EQ(Names(), std::vector<std::string>{"data.ini"});
    }
}

// A file the user may not write is refused, as creating it would be, even where the directory
// would let a temporary file replace it.
TEST_F(FileSaveTest, AWriteProtectedFileIsRefused)
{
    Write("protected");
    ASSERT_TRUE(unprivileged::GiveTo(path_, 0444));
    int result = unprivileged::Run([&] { return SaveInTwoPieces(path_, "new", ""); });
    EXPECT_EQ(result, EACCES);
    EXPECT_EQ(Read(path_), "protected");
    EXPECT_EQ(Stat(path_).st_mode & 07777, 0444u);
    EXPECT_EQ(Names(), std::vector<std::string>{"data.ini"});
}

TEST_F(FileSaveTest, AWritableFileInAReadOnlyDirectoryIsWrittenInPlace)
{
    Write("a long old text");
    ASSERT_TRUE(unprivileged::GiveTo(path_, 0600));
    const ino_t inode = Stat(path_).st_ino;
    ::chmod(dir_.c_str(), 0555);
    int result = unprivileged::Run([&] { return SaveInTwoPieces(path_, "short", ""); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Read(path_), "short");
    EXPECT_EQ(Stat(path_).st_ino, inode);
    // A new file cannot be made there.
    result = unprivileged::Run([&] { return SaveFileContents(dir_ + "/new.ini", "x") ? 0 : errno; });
    EXPECT_EQ(result, EACCES);
    ::chmod(dir_.c_str(), 0755);
    EXPECT_EQ(Names(), std::vector<std::string>{"data.ini"});
}

// A user who may write another's file may not give it away: it is written in place and stays
// the other's.
TEST_F(FileSaveTest, AnotherUsersFileKeepsItsOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs a file of another user";
    Write("root's");
    ASSERT_EQ(::chown(path_.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);
    int result = unprivileged::Run([&] { return SaveInTwoPieces(path_, "nobody's", ""); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Read(path_), "nobody's");
    EXPECT_EQ(Stat(path_).st_uid, 0u);
    EXPECT_EQ(Stat(path_).st_gid, 0u);
    EXPECT_EQ(Names(), std::vector<std::string>{"data.ini"});
}

TEST_F(FileSaveTest, LinksStayLinks)
{
    Write("one");
    const std::string hard = dir_ + "/hard.ini";
    const std::string soft = dir_ + "/soft.ini";
    ASSERT_EQ(::link(path_.c_str(), hard.c_str()), 0);
    ASSERT_EQ(::symlink(path_.c_str(), soft.c_str()), 0);
    ASSERT_TRUE(SaveFileContents(soft, "two"));
    EXPECT_TRUE(fs::is_symlink(soft));
    EXPECT_EQ(Read(hard), "two");
    EXPECT_EQ(Read(path_), "two");
}

TEST_F(FileSaveTest, ADirectoryIsNoFileToSave)
{
    fs::create_directory(path_);
    FileSave save(path_);
    EXPECT_FALSE(save.IsOpen());
    EXPECT_EQ(save.Error(), EISDIR);
    EXPECT_TRUE(fs::is_directory(path_));
}

// Copies are saves too: a write-protected destination is refused, a writable one in a
// read-only directory is written in place and takes the source's last-write time.
TEST_F(FileSaveTest, CopiesFollowTheSameRules)
{
    const std::string source = dir_ + "/source.bin";
    const std::string locked = dir_ + "/locked.bin";
    Write("source", source);
    Write("locked", locked);
    Write("open", path_);
    ASSERT_TRUE(unprivileged::GiveTo(source, 0644));
    ASSERT_TRUE(unprivileged::GiveTo(locked, 0444));
    ASSERT_TRUE(unprivileged::GiveTo(path_, 0644));
    timespec times[2] = {{1000, 0}, {2000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    ::chmod(dir_.c_str(), 0555);
    int copied = unprivileged::Run([&] {
        return (CopyFileChecked(source, locked, false) ? 1 : 0) | (CopyFileChecked(source, path_, false) ? 2 : 0);
    });
    ::chmod(dir_.c_str(), 0755);
    EXPECT_EQ(copied, 2);
    EXPECT_EQ(Read(locked), "locked");
    EXPECT_EQ(Read(path_), "source");
    EXPECT_EQ(Stat(path_).st_mtim.tv_sec, 2000);
}
