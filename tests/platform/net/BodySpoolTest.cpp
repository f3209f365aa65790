/*
 * Checks a store that takes a body in chunks, keeps it in a file without a name and hands it back
 * in pieces to a callback. The tests cover the round trip, a folder that cannot be used, and the
 * free space a spool must leave on the disk.
 */
#include "platform/net/BodySpool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using platform::BodySpool;

namespace {

// Temporary folder that lives as long as the object. The process id in its name keeps test
// processes running at the same time apart.
class Folder {
public:
    Folder()
        : m_path(std::filesystem::temp_directory_path() / ("spool-test-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_path);
    }
    ~Folder() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}

TEST(BodySpool, GivesBackWhatWasAppendedInPiecesAndLeavesNoNameBehind)
{
    Folder folder;
    auto spool = BodySpool::create(folder.path());
    ASSERT_TRUE(spool);
    std::string body;
    for (int i = 0; i < 1000; ++i) {
        // Chunk lengths vary, so they do not line up with the pieces read back: i = 100 gives
        // "100", three x and ";", 7 bytes.
        const std::string chunk = std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x') + ";";
        ASSERT_TRUE(spool->append(chunk));
        body += chunk;
    }
    EXPECT_EQ(spool->size(), body.size());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "the file has no name in its folder";

    std::string back;
    std::size_t largest = 0;
    ASSERT_TRUE(spool->read([&](std::string_view piece) {
        back.append(piece);
        largest = std::max(largest, piece.size());
        return true;
    }, 1000));
    EXPECT_EQ(back, body);
    EXPECT_EQ(largest, 1000u);

    // A reader that has had enough stops the reading.
    int pieces = 0;
    // Stopping early is no failure, so read still returns true. Getting three pieces after the
    // full read above also shows that reading starts again from the beginning.
    EXPECT_TRUE(spool->read([&](std::string_view) { return ++pieces < 3; }, 10));
    EXPECT_EQ(pieces, 3);
}

TEST(BodySpool, NoSpoolWithoutAUsableFolder)
{
    std::string error;
    EXPECT_FALSE(BodySpool::create("/nonexistent/folder", &error));
    EXPECT_NE(error.find("/nonexistent/folder"), std::string::npos);
}

TEST(BodySpool, RefusesAChunkThatWouldLeaveLessThanTheFreeSpaceToKeep)
{
    Folder folder;
    const std::uint64_t available = std::filesystem::space(folder.path()).available;
    // Keeping half of what is free leaves a wide margin should other programs use the disk
    // meanwhile.
    auto roomy = BodySpool::create(folder.path(), nullptr, available / 2);
    ASSERT_TRUE(roomy);
    EXPECT_TRUE(roomy->append(std::string(4096, 'a')));

    // Asks to keep 1 GiB more than is free. Creating the spool still succeeds; the limit is
    // applied when a chunk is appended, so even one byte is refused.
    auto beyond = BodySpool::create(folder.path(), nullptr, available + (std::uint64_t(1) << 30));
    ASSERT_TRUE(beyond);
    EXPECT_FALSE(beyond->append("x"));
    EXPECT_NE(beyond->problem().find("MB free"), std::string::npos) << beyond->problem();
    EXPECT_EQ(beyond->size(), 0u) << "nothing of the refused chunk is kept";
}
