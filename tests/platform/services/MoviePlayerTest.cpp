/*
 * Tests the movie player first without a playback engine, where playing only records the address,
 * and then with mpv producing real frames. Both ways end in a finish reason, which reaches the app
 * by notification in the first test and by callback in the second, and the load state falls back
 * to Unknown. The mpv test has to run the main loop to see frames and ends arrive, so its waits
 * carry a limit.
 */
#include "platform/base/NotificationCenter.h"
#include "platform/base/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/services/MoviePlayer.h"
#include "platform/services/MpvPlayback.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class MoviePlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().adoptCurrentThread();
        RunLoop::main().reset();
    }
    void TearDown() override { RunLoop::main().reset(); }
};

}

TEST_F(MoviePlayerTest, HeadlessPlaybackRecordsTheAddressAndReleasesTheContentWhenToldItFinished)
{
    auto player = MoviePlayer::create();
    // The value is never read; the pointer only identifies the observer when it is added and
    // removed.
    auto observer = std::make_shared<int>(0);
    std::vector<MoviePlayer::FinishReason> notified;
    NotificationCenter::defaultCenter().addObserver(observer, MoviePlayer::playbackDidFinishNotification,
        [&](const std::any& object) { notified.push_back(std::any_cast<MoviePlayer::FinishReason>(object)); });

    EXPECT_EQ(player->loadState(), MoviePlayer::Unknown);
    player->setContentURL("http://127.0.0.1:1/video/1.mp4");
    player->setFullscreen(true);
    player->play();
    EXPECT_NE(player->loadState(), MoviePlayer::Unknown);
    EXPECT_TRUE(player->isPresentingContent());
    EXPECT_EQ(player->playedAddresses(), std::vector<std::string> { "http://127.0.0.1:1/video/1.mp4" });

    player->finishPlayback(MoviePlayer::FinishReason::UserExited);
    EXPECT_EQ(player->loadState(), MoviePlayer::Unknown);
    EXPECT_FALSE(player->isFullscreen());
    EXPECT_FALSE(player->isPresentingContent());
    // Finishing twice tells nobody twice.
    player->finishPlayback();
    // One entry, with the first reason: the second finish found nothing playing.
    EXPECT_EQ(notified, std::vector<MoviePlayer::FinishReason> { MoviePlayer::FinishReason::UserExited });
    // The center is shared and the lambda refers to a local vector, so it must be unregistered
    // before the test returns.
    NotificationCenter::defaultCenter().removeObserver(observer.get());
}

TEST_F(MoviePlayerTest, MpvPlaysAFileIntoFramesAndReportsItsEnd)
{
    std::string error;
    MpvPlayback::Options options;
    options.audio = false;
    // A still photo stands in for a movie, and this short display time lets its end arrive soon.
    options.imageSeconds = 0.3;
    auto playback = MpvPlayback::create(options, &error);
    ASSERT_TRUE(playback) << error;
    auto player = MoviePlayer::create();
    player->setPlayback(playback);
    int frames = 0;
    // Set before play so that the first frame is counted too.
    playback->onFrame = [&] { ++frames; };
    std::vector<MoviePlayer::FinishReason> finished;
    player->onPlaybackFinished = [&](MoviePlayer::FinishReason r) { finished.push_back(r); };

    player->setContentURL(VELNOR_SOURCE_DIR "/resources/photos/SamplePhoto1.jpg");
    player->play();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return playback->hasFrame(); }, 20));
    EXPECT_NE(player->loadState(), MoviePlayer::Unknown);
    // The 4:3 landscape photo turned clockwise fills a 3:4 portrait target to every edge,
    // its green hills (once at the bottom) now at the left.
    auto frame = playback->renderFrame(90, 120);
    ASSERT_TRUE(frame);
    // Samples the middle column near the top and, below, near the bottom of the 120 rows; black
    // there would mean bars around the picture. The mask drops the highest byte and leaves the
    // colour.
    EXPECT_NE(frame->pixel(45, 2) & 0xffffff, 0u);
    EXPECT_NE(frame->pixel(45, 117) & 0xffffff, 0u);
    // Column 3 of 90 at half height: green must beat both red and blue there, which fails if the
    // photo is unturned or turned the other way.
    std::uint32_t left = frame->pixel(3, 60);
    int r = left >> 16 & 0xff, g = left >> 8 & 0xff, b = left & 0xff;
    EXPECT_TRUE(g > r && g > b) << std::hex << left;

    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !finished.empty(); }, 20));
    EXPECT_EQ(finished, std::vector<MoviePlayer::FinishReason> { MoviePlayer::FinishReason::PlaybackEnded });
    EXPECT_EQ(player->loadState(), MoviePlayer::Unknown);
    EXPECT_GE(frames, 1);

    // A missing file and an mpv-only protocol end in an error, never in playing.
    for (std::string address : { std::string(VELNOR_SOURCE_DIR "/no/such/movie.mp4"), std::string("edl://x") }) {
        // The reasons of earlier rounds must go first, or the wait below would be satisfied at
        // once by an old entry.
        finished.clear();
        // The same player is used again after each end or error, so this also shows that a failure
        // does not block the next address.
        player->setContentURL(address);
        player->play();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !finished.empty(); }, 20)) << address;
        EXPECT_EQ(finished[0], MoviePlayer::FinishReason::PlaybackError) << address;
    }
}
