#pragma once

#include "app/model/tools/VideoClassCache.h"
#include "app/screens/tools/NetworkFetch.h"

#include "platform/net/HttpClient.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <string>

namespace ui {
class ActivityIndicator;
}

// The screen a loader hands its picture to (the video class).
class NetImageViewBoss {
public:
    virtual ~NetImageViewBoss() = default;
    virtual void insertDic(VideoThumbnail thumbnail) = 0;
};

// An image view that loads its own picture: a grey spinner turns while the address loads;
// the picture that arrives is shown with the play badge over it and handed to the boss as
// JPEG. The boss is held weakly, so a loader never keeps a screen alive, and one set to none
// (or gone) is told nothing. A load that fails or brings no picture only stops the spinner.
class NetImageView : public ui::ImageView {
public:
    // Starts loading at once; an address that is not http or https is not loaded.
    static std::shared_ptr<NetImageView> initWithFrame(ui::Rect frame, std::shared_ptr<platform::Image> defaultImg,
        const std::string& urlString, int index, std::weak_ptr<NetImageViewBoss> boss);
    ~NetImageView() override;

    void startLoad();
    void setBoss(std::weak_ptr<NetImageViewBoss> boss) { m_boss = std::move(boss); }
    std::shared_ptr<NetImageViewBoss> boss() const { return m_boss.lock(); }

    const std::string& NIUrl() const { return m_url; }
    int index() const { return m_index; }
    bool isLoading() const { return m_fetch.isRunning(); }
    const std::shared_ptr<ui::ActivityIndicator>& aiv() const { return m_aiv; }

    static constexpr int tag = 7777;
    static constexpr double requestTimeout = 30;

protected:
    explicit NetImageView(ui::Rect frame);

private:
    void finished(const platform::HttpBody& bytes);
    void endLoad();

    std::string m_url;
    int m_index = 0;
    std::weak_ptr<NetImageViewBoss> m_boss;
    NetworkFetch m_fetch;
    std::shared_ptr<ui::ActivityIndicator> m_aiv;
};
