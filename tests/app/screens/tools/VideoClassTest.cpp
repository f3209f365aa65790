/*
 * Drives the video class screen against local HTTP servers and checks the list, its cache on disk,
 * the thumbnails and the player. VideoClassBase has the helpers that read the screen, the log and
 * the cache files, and its two fixtures differ in their server: one delays its answers, the other
 * holds thumbnails until the test calls release(). Both choose their servers and store a profile
 * in the constructor, before the test launches the program. A test then opens the screen and lets
 * the main loop run, by settle() or waitForList(), before it looks at the rows.
 */
#include "tests/app/screens/shell/AppHarness.h"

#include "app/screens/tools/NetImageView.h"
#include "app/model/tools/VideoClassCache.h"
#include "app/screens/tools/Wiki_Player.h"
#include "app/screens/tools/Wiki_Video.h"

#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/services/MoviePlayer.h"
#include "platform/services/Services.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NetworkActivity.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include "tests/support/BackendProcess.h"
#include "tests/support/ServeInBackground.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

using velnor::test::AppHarness;
using velnor::test::BackendProcess;

namespace {

// A file that cannot be opened gives an empty string, so in a comparison a missing file and an
// empty one look the same.
std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class VideoClassBase : public AppHarness {
protected:
    // The ASSERT macros return from the function they stand in, which is why this helper returns
    // void. A failure here ends the helper, not the calling test.
    void openVideoClass()
    {
        ASSERT_TRUE(host().tapPicture("video_bt1.png"));
        ASSERT_EQ(stack().back(), "Wiki_Video");
    }

    void back() { ASSERT_TRUE(host().tapPicture("return_bt.png")); }

    std::shared_ptr<Wiki_Video> screen()
    {
        // The cast gives null when the top controller is of another class, so callers need the
        // video class on top before they use the result.
        return std::dynamic_pointer_cast<Wiki_Video>(shell().topViewController());
    }

    int listRequests() const
    {
        // Counts over the whole log of the sandbox, so the number adds up across visits: 1 after
        // the first download, still 1 after a visit served from the cache, 2 after the next day's
        // attempt.
        int count = 0;
        const std::string text = logText();
        for (auto at = text.find("video class: GET"); at != std::string::npos; at = text.find("video class: GET", at + 1))
            ++count;
        return count;
    }

    // Maps each cache file's name to its bytes. Two snapshots are equal only if none of the five
    // files changed, the stored update time included.
    std::map<std::string, std::string> cacheFiles() const
    {
        std::map<std::string, std::string> files;
        for (const char* name : { VideoClassCache::titlesFile, VideoClassCache::imgURLFile, VideoClassCache::videoURLFile,
                 VideoClassCache::pngsFile, VideoClassCache::upDateTimeFile })
            files[name] = fileBytes(m_home->documents() / name);
        return files;
    }

    // The picture a row shows at the thumbnail's place, and whether the play badge is over it.
    std::shared_ptr<platform::Image> thumbnailOf(int row, bool* badge = nullptr)
    {
        auto table = screen()->videoTable();
        // The row is scrolled into view first so that the table has a cell for it. If there is
        // still none, the function returns before it writes `badge`, which then keeps the caller's
        // value.
        table->scrollToRow({ 0, row });
        auto cell = table->cellForRow({ 0, row });
        if (!cell)
            return nullptr;
        std::shared_ptr<platform::Image> picture;
        bool badged = false;
        // A lambda cannot name itself, so the recursion goes through a std::function that the
        // lambda captures by reference.
        std::function<void(const std::shared_ptr<ui::View>&)> walk = [&](const std::shared_ptr<ui::View>& view) {
            if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view)) {
                // The badge is known by its picture name, the thumbnail by its width. A thumbnail
                // view that has no image yet is passed over, so the result stays null until a
                // picture is really there.
                if (image->pictureName() == "video_icon.png")
                    badged = true;
                else if (image->frame().width == Wiki_Video::videoPicW && image->image())
                    picture = image->image();
            }
            for (const auto& child : view->subviews())
                walk(child);
        };
        walk(cell->contentView());
        if (badge)
            *badge = badged;
        return picture;
    }

    std::vector<std::string> rowTitles()
    {
        std::vector<std::string> titles;
        auto table = screen()->videoTable();
        // Without a table the result is empty rather than a crash, because the list may have
        // failed to load. Scrolling to each row also makes its thumbnail start loading if it is
        // not there yet.
        for (int r = 0; table && r < table->numberOfRows(0); ++r) {
            table->scrollToRow({ 0, r });
            auto cell = table->cellForRow({ 0, r });
            for (const auto& child : cell->contentView()->subviews())
                if (!child->displayedText().empty())
                    titles.push_back(child->displayedText());
        }
        return titles;
    }

    // Walks the view tree of the screen, so it sees only the loaders that are still attached to
    // it.
    int loadersRunning()
    {
        int running = 0;
        std::function<void(const std::shared_ptr<ui::View>&)> walk = [&](const std::shared_ptr<ui::View>& view) {
            if (auto loader = std::dynamic_pointer_cast<NetImageView>(view); loader && loader->isLoading())
                ++running;
            for (const auto& child : view->subviews())
                walk(child);
        };
        walk(screen()->view());
        return running;
    }

    platform::MoviePlayer& moviePlayer() { return *host().services().moviePlayer(); }
};

// The stand-in servers with their video class.
class VideoClass : public VideoClassBase {
protected:
    VideoClass()
    {
        // `backend` is declared further down, but members are built before the constructor body
        // runs, so its addresses are ready here.
        useServers(backend.accountBase(), backend.dataBase());
        storeProfile(1);
    }

    // Every answer waits a little, so the list's answer cannot arrive within the tap that
    // opens the screen and the test sees the spinner and the status-bar indicator turning.
    BackendProcess backend { { "--fault-delay-ms", "200" } };
};

const std::vector<std::string> catalogueTitles { "新生儿抚触入门", "如何给宝宝洗澡", "母乳喂养的正确姿势", "宝宝哭闹怎么办",
    "孕期营养与饮食", "产后恢复操" };

}

TEST_F(VideoClass, LoadsTheListOnceADayAndKeepsItWithItsThumbnails)
{
    launch(9);
    openVideoClass();
    EXPECT_EQ(host().top().title, "视频课堂");
    EXPECT_TRUE(screen()->aiv()->isAnimating());
    EXPECT_TRUE(ui::NetworkActivity::isIndicatorVisible());
    ASSERT_TRUE(host().settle());
    EXPECT_EQ(listRequests(), 1);
    EXPECT_FALSE(screen()->haveDownloaded());
    EXPECT_EQ(rowTitles(), catalogueTitles);
    ASSERT_TRUE(host().settle()); // the last row's thumbnail started when it scrolled in
    for (int r = 0; r < 6; ++r) {
        bool badge = false;
        EXPECT_TRUE(thumbnailOf(r, &badge)) << r;
        EXPECT_TRUE(badge) << r;
    }
    EXPECT_EQ(screen()->pngArray().size(), 6u);
    EXPECT_FALSE(screen()->aiv()->isAnimating());
    EXPECT_FALSE(ui::NetworkActivity::isIndicatorVisible());
    // Taken after the second settle(), when all six thumbnails are in; an earlier snapshot would
    // differ from the later ones by the missing pictures.
    const auto downloaded = cacheFiles();
    EXPECT_EQ(platform::PropertyList::read(m_home->documents() / VideoClassCache::pngsFile)->array().size(), 6u);

    // Later the same day: the cached titles and thumbnails, no request, nothing loads.
    back();
    // Launched at hour 9, the clock now stands at 23:00 of the same day. The 2 hours added further
    // down take it to 01:00 of the next day, when the cache no longer counts as today's.
    host().advance(14 * 3600);
    openVideoClass();
    EXPECT_TRUE(screen()->haveDownloaded());
    EXPECT_EQ(rowTitles(), catalogueTitles);
    for (int r = 0; r < 6; ++r)
        EXPECT_TRUE(thumbnailOf(r)) << r;
    EXPECT_EQ(loadersRunning(), 0);
    ASSERT_TRUE(host().settle());
    EXPECT_EQ(listRequests(), 1);
    EXPECT_EQ(cacheFiles(), downloaded);

    // The next day with the server gone: the alert, and yesterday's cache stays as it was.
    back();
    host().advance(2 * 3600);
    useServers(deadServer, deadServer);
    openVideoClass();
    ASSERT_TRUE(host().settle());
    // The failed attempt is logged as a request too, which shows that the screen asked the server
    // before it raised the alert.
    EXPECT_EQ(listRequests(), 2);
    auto alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "错误");
    EXPECT_EQ(alert->message, "无法连接网络");
    EXPECT_EQ(alert->buttons, std::vector<std::string> { "OK" });
    EXPECT_EQ(cacheFiles(), downloaded);
    // Yesterday's titles stay on disk but are not shown in place of the list that failed.
    EXPECT_TRUE(rowTitles().empty());
    EXPECT_FALSE(ui::NetworkActivity::isIndicatorVisible());
}

TEST_F(VideoClass, AFailedListKeepsTheCacheAndTheNextVisitTriesAgain)
{
    for (const char* fault : { "--fault-html", "--fault-refuse", "--fault-drop" }) {
        SCOPED_TRACE(fault);
        newSandbox();
        // This server takes the place of the fixture's own `backend` for one round. It has to be
        // set before launch(), as does the fresh sandbox.
        BackendProcess faulty({ fault, "1" });
        useServers(faulty.accountBase(), faulty.dataBase());
        storeProfile(1);
        const double yesterday = platform::Clock::fromLocal(2026, 12, 17, 20, 0);
        VideoList old { { "旧的" }, { faulty.baseUrl() + "mobile/video/video1.jpg" }, { faulty.baseUrl() + "mobile/video/video1.mp4" } };
        // The list is stored with yesterday's time, so today's visit cannot be served from the
        // cache and has to ask the faulty server.
        ASSERT_TRUE(VideoClassCache().saveList(old, yesterday));
        const auto before = cacheFiles();

        launch(9);
        openVideoClass();
        ASSERT_TRUE(host().settle());
        ASSERT_TRUE(host().alert());
        EXPECT_EQ(host().alert()->message, "无法连接网络");
        EXPECT_EQ(cacheFiles(), before);
        ASSERT_TRUE(host().alertPress(0));
        back();
        openVideoClass();
        ASSERT_TRUE(host().settle());
        // One request for each visit: a failed download does not mark the day as done.
        EXPECT_EQ(listRequests(), 2);
    }
}

TEST_F(VideoClass, ATapPlaysTheVideoAndTheEndOfPlaybackReturnsToTheList)
{
    launch(9);
    openVideoClass();
    ASSERT_TRUE(host().settle());
    ASSERT_TRUE(host().tapText("如何给宝宝洗澡"));
    EXPECT_EQ(stack().back(), "Wiki_Player");
    // Rows count from 0 and the media files from 1, so row 1 of the catalogue plays video2.mp4.
    const std::string video = backend.baseUrl() + "mobile/video/video2.mp4";
    auto state = host().player();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->address, video);
    EXPECT_TRUE(state->fullscreen);

    // A second video waits until the player has let go of the first.
    auto table = screen()->videoTable();
    // The selection is passed straight to the screen because the player covers the list. The
    // played addresses must still hold only the first video.
    screen()->didSelectRow(*table, { 0, 3 });
    EXPECT_EQ(moviePlayer().playedAddresses(), std::vector<std::string> { video });

    auto answer = nlohmann::json::parse(host().execute("player"));
    EXPECT_EQ(answer["player"]["address"], video);
    EXPECT_EQ(answer["player"]["state"], "playing");
    EXPECT_EQ(nlohmann::json::parse(host().execute("player finish"))["ok"], true);
    EXPECT_EQ(stack().back(), "Wiki_Video");
    EXPECT_TRUE(nlohmann::json::parse(host().execute("player"))["player"].is_null());
    // With nothing playing the command answers with an error instead of closing a screen.
    EXPECT_EQ(nlohmann::json::parse(host().execute("player finish"))["error"], "player finish: no video is playing");

    // "完成" on the player closes it too.
    ASSERT_TRUE(host().tapText("宝宝哭闹怎么办"));
    EXPECT_EQ(stack().back(), "Wiki_Player");
    ASSERT_TRUE(host().tapText("完成"));
    EXPECT_EQ(stack().back(), "Wiki_Video");
    // The two taps make two entries. The selection made during the first playback was dropped, not
    // queued, or the count would be 3.
    EXPECT_EQ(moviePlayer().playedAddresses().size(), 2u);
}

namespace {

// An account server of the video class whose thumbnails are held back until the test lets
// them go, so that a test can act while they are on their way.
class HeldVideoServer {
public:
    explicit HeldVideoServer(std::string entries)
        : m_picture(fileBytes(std::filesystem::path(VELNOR_SOURCE_DIR) / "backend/media/video1.jpg"))
    {
        // `entries` is captured by value because the parameter is gone once the constructor
        // returns, while the handler runs later on a server thread.
        m_server.Get("/mobile/video.action", [this, entries](const httplib::Request&, httplib::Response& response) {
            std::string list = entries;
            for (auto at = list.find("BASE"); at != std::string::npos; at = list.find("BASE"))
                list.replace(at, 4, base());
            response.set_content("<?xml version=\"1.0\"?><result code=\"1\" type=\"normal\"><videolist>" + list + "</videolist></result>",
                "text/xml");
        });
        m_server.Get(R"(/media/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
            {
                // The name is noted before the wait, so requested() also reports pictures that are
                // still held. Waiting gives up the mutex, which lets other requests, requested()
                // and release() in. After 20 seconds the picture is sent even without a release.
                std::unique_lock lock(m_mutex);
                m_requested.push_back(request.matches[1].str());
                m_released.wait_for(lock, std::chrono::seconds(20), [this] { return m_open; });
            }
            // The request itself succeeds, but its body is no picture, so the failure shows only
            // when the screen decodes it.
            if (request.matches[1] == "broken.jpg")
                response.set_content("<html>not found</html>", "text/html");
            else
                response.set_content(m_picture, "image/jpeg");
        });
        // The thread starts last, when the handlers are registered and the port is known, so no
        // request meets a half-built server.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = velnor::test::serveInBackground(m_server);
    }

    ~HeldVideoServer()
    {
        // Held handlers are let go first, or the shutdown could wait out their 20 seconds. The
        // join comes before the members are destroyed, since the handlers use the mutex and the
        // picture.
        release();
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    std::string accountBase() const { return base() + "mobile/"; }

    void release()
    {
        // The flag changes under the mutex, so a handler cannot test it and then miss the
        // notification. It stays true, so later requests do not wait at all.
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_released.notify_all();
    }

    std::vector<std::string> requested()
    {
        // Returns a copy made under the mutex, because server threads may be adding names at the
        // same time.
        std::lock_guard lock(m_mutex);
        return m_requested;
    }

private:
    httplib::Server m_server;
    std::string m_picture;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_open = false;
    std::vector<std::string> m_requested;
    int m_port = 0;
    std::thread m_thread;
};

std::string videoinfo(const std::string& title, const std::string& graphic, const std::string& mp4)
{
    // The parts go in unescaped, so they must already be valid XML text. Line breaks and spaces in
    // a title reach the program as they are.
    return "<videoinfo><title>" + title + "</title><graphic>" + graphic + "</graphic><mp4>" + mp4 + "</mp4></videoinfo>";
}

class HeldThumbnails : public VideoClassBase {
protected:
    HeldThumbnails()
    {
        useServers(server.accountBase(), server.accountBase());
        storeProfile(1);
    }

    // Serves the main loop until the list is on screen; the thumbnails are still held.
    void waitForList()
    {
        // The table does not exist until the list has arrived, so it serves as the sign. After
        // 2000 rounds the loop gives up and the assert fails instead of the test hanging.
        for (int i = 0; i < 2000 && !screen()->videoTable(); ++i) {
            platform::RunLoop::main().waitForTask(0.01);
            host().runUntilIdle();
        }
        ASSERT_TRUE(screen()->videoTable());
    }

    // Of the four entries two can be listed: the first, whose title must lose its surrounding
    // white space, and the last, whose picture is broken. The second has file addresses and the
    // third has no video address.
    HeldVideoServer server { videoinfo("\n  宝宝洗澡  \n", "BASEmedia/a.jpg", "BASEmedia/a.mp4")
        + videoinfo("本地文件", "file:///etc/hosts", "file:///etc/hosts")
        + videoinfo("没有视频", "BASEmedia/c.jpg", "")
        + videoinfo("坏图片", "BASEmedia/broken.jpg", "BASEmedia/b.mp4") };
};

}

TEST_F(HeldThumbnails, ThumbnailsStillArriveWhileTheVideoPlays)
{
    launch(9);
    openVideoClass();
    waitForList();
    // A video nothing could play (a file address) is not listed at all.
    EXPECT_EQ(rowTitles(), (std::vector<std::string> { "宝宝洗澡", "坏图片" }));
    EXPECT_EQ(VideoClassCache().today(host().clock().now())->list.titleArray.front(), "宝宝洗澡");
    ASSERT_TRUE(host().tapText("宝宝洗澡"));
    ASSERT_EQ(stack().back(), "Wiki_Player");
    // The pictures are let go while the player is on top, so they have to reach a list that is not
    // in front.
    server.release();
    ASSERT_TRUE(host().settle());
    ASSERT_TRUE(host().finishPlayback());

    EXPECT_TRUE(thumbnailOf(0));
    // Only the picture that decoded is kept, under the number of its row.
    ASSERT_EQ(screen()->pngArray().size(), 1u);
    EXPECT_EQ(screen()->pngArray().front().key, "videoImg_0");
    // The page that is no picture leaves no spinner turning.
    EXPECT_FALSE(thumbnailOf(1));
    EXPECT_EQ(loadersRunning(), 0);
    std::function<bool(const std::shared_ptr<ui::View>&)> spinning = [&](const std::shared_ptr<ui::View>& view) {
        if (auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicator>(view); spinner && spinner->isAnimating())
            return true;
        for (const auto& child : view->subviews())
            if (spinning(child))
                return true;
        return false;
    };
    EXPECT_FALSE(spinning(screen()->view()));
    EXPECT_FALSE(ui::NetworkActivity::isIndicatorVisible());
    auto requested = server.requested();
    // Thumbnail requests may reach the server in either order, so the names are sorted before
    // comparing. c.jpg is absent because a video that is not listed never has its picture fetched.
    std::sort(requested.begin(), requested.end());
    EXPECT_EQ(requested, (std::vector<std::string> { "a.jpg", "broken.jpg" }));
    EXPECT_FALSE(host().tapText("本地文件"));
    EXPECT_EQ(moviePlayer().playedAddresses(), std::vector<std::string> { server.base() + "media/a.mp4" });
}

TEST_F(HeldThumbnails, ThumbnailsArrivingAfterTheScreenWentAreDropped)
{
    launch(9);
    openVideoClass();
    waitForList();
    back();
    EXPECT_EQ(stack().back(), "HViewViewController");
    server.release();
    ASSERT_TRUE(host().settle());
    auto pngs = platform::PropertyList::read(m_home->documents() / VideoClassCache::pngsFile);
    ASSERT_TRUE(pngs);
    // The file exists because the list was saved before the screen closed. It stays empty because
    // pictures that arrive afterwards are not written to it.
    EXPECT_TRUE(pngs->array().empty());
    EXPECT_FALSE(ui::NetworkActivity::isIndicatorVisible());
}
