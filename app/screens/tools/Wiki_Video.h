#pragma once

#include "app/screens/tools/NetImageView.h"
#include "app/screens/tools/NetworkFetch.h"
#include "app/model/tools/VideoClassCache.h"
#include "app/model/tools/VideoList.h"

#include "platform/net/HttpClient.h"
#include "platform/ui/TableDataSource.h"
#include "platform/ui/TableDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Image;
}

namespace ui {
class ActivityIndicator;
class TableView;
}

class NetImageView;
class Wiki_Player;

// The video class: the list of parenting videos the account server publishes, fetched at
// most once a local calendar day and kept with its thumbnails in the daily cache, one row
// per video with its thumbnail and title; a tap plays the video full screen in Wiki_Player.
// A list request that fails, or answers anything but a list with outcome code 1, shows
// "错误" / "无法连接网络" and leaves the cache as it was. Addresses that are not http or https
// are neither loaded nor played.
class Wiki_Video : public ui::ViewController, public ui::TableDataSource, public ui::TableDelegate, public NetImageViewBoss {
public:
    static std::shared_ptr<Wiki_Video> create();

    // Sets everything up and shows the cached list of today or starts the download.
    void myinit();
    void download();
    // A thumbnail that arrived: kept in memory and in the cache file.
    void insertDic(VideoThumbnail thumbnail) override;

    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath) override { return rowHeight; }
    void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;

    void loadView() override;
    void viewWillDisappear(bool animated) override;
    std::string className() const override { return "Wiki_Video"; }

    bool haveDownloaded() const { return m_haveDownloaded; }
    const VideoList& list() const { return m_list; }
    const std::vector<VideoThumbnail>& pngArray() const { return m_pngArray; }
    const std::shared_ptr<ui::TableView>& videoTable() const { return m_videoTable; }
    const std::shared_ptr<ui::ActivityIndicator>& aiv() const { return m_aiv; }
    const std::shared_ptr<Wiki_Player>& wikiPlayer() const { return m_wikiPlayer; }

    static std::string thumbnailKey(int row) { return VideoClassCache::thumbnailKey(row); }
    static constexpr const char* listPath = "video.action?pagenum=1&pagesize=200";
    static constexpr double listTimeout = 10;
    static constexpr double rowHeight = 74;
    static constexpr double videoPicW = 78;
    static constexpr double videoPicH = 46;

private:
    Wiki_Video() = default;
    void showList();
    void listFinished(const platform::HttpBody& answer);
    void listFailed(const std::string& why);
    void endListRequest();
    std::shared_ptr<platform::Image> cachedThumbnail(int row) const;
    void detachLoaders();

    VideoClassCache m_cache;
    VideoList m_list;
    std::vector<VideoThumbnail> m_pngArray;
    bool m_haveDownloaded = false;
    NetworkFetch m_fetch;
    std::shared_ptr<ui::ActivityIndicator> m_aiv;
    std::shared_ptr<ui::TableView> m_videoTable;
    std::shared_ptr<Wiki_Player> m_wikiPlayer;
    std::vector<std::weak_ptr<NetImageView>> m_loaders;
};
