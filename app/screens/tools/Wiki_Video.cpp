/*
 * Runs the video class screen. myinit() takes today's list from the cache if there is one;
 * otherwise download() fetches it and listFinished() stores it, and both ways end in showList(),
 * which builds the table. A row without a cached thumbnail gets a NetImageView, which hands its
 * picture back through insertDic() to be cached. A tapped row plays in the one Wiki_Player that
 * myinit() made, so without myinit() no tap plays anything.
 */
#include "app/screens/tools/Wiki_Video.h"

#include "app/model/core/Settings.h"
#include "app/screens/tools/NetImageView.h"
#include "app/screens/tools/Wiki_Player.h"

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

constexpr const char* rowPicture = "video_bg.png";
constexpr const char* badgePicture = "video_icon.png";

double now()
{
    return platform::Clock::shared()->now();
}

}

std::shared_ptr<Wiki_Video> Wiki_Video::create()
{
    return std::shared_ptr<Wiki_Video>(new Wiki_Video());
}

void Wiki_Video::loadView()
{
    setView(ui::View::create({ 0, 0, ui::Window::width, ui::Window::height - ui::Window::statusBarHeight }));
    view()->setBackgroundColor(ui::Color::white());
}

void Wiki_Video::myinit()
{
    view();
    // Becomes true only when the list comes from today's cache, and only then does cellForRow()
    // look for thumbnails in m_pngArray. After a download the thumbnails are loaded from their
    // addresses.
    m_haveDownloaded = false;
    m_aiv = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::Gray);
    m_aiv->setFrame({ 150, 171, 20, 20 });
    view()->addSubview(m_aiv);
    m_aiv->startAnimating();
    m_wikiPlayer = Wiki_Player::create();
    // Thumbnail keys are made from the row number alone, so pictures left from an earlier list
    // would pass for those of the new one.
    m_pngArray.clear();
    if (auto day = m_cache.today(now())) {
        m_haveDownloaded = true;
        m_list = std::move(day->list);
        m_pngArray = std::move(day->pngArray);
        showList();
        return;
    }
    download();
}

void Wiki_Video::download()
{
    // A second call while the list is on its way is ignored.
    if (m_fetch.isRunning())
        return;
    std::weak_ptr<Wiki_Video> weak = std::static_pointer_cast<Wiki_Video>(shared_from_this());
    platform::HttpRequest request;
    request.url = Settings::shared().accountServerBase() + listPath;
    request.timeout = listTimeout;
    platform::Log::info("video class: GET " + request.url);
    m_fetch.start(
        std::move(request),
        [weak](platform::HttpBody answer) {
            if (auto self = weak.lock())
                self->listFinished(answer);
        },
        [weak](const platform::HttpError& error) {
            if (auto self = weak.lock())
                self->listFailed(error.message);
        });
}

void Wiki_Video::endListRequest()
{
    m_fetch.end();
    if (m_aiv) {
        m_aiv->stopAnimating();
        m_aiv->removeFromSuperview();
    }
}

void Wiki_Video::listFailed(const std::string& why)
{
    endListRequest();
    platform::Log::info("video class: the list did not come: " + why);
    ui::Alert::create("错误", "无法连接网络", {}, "OK")->show();
}

void Wiki_Video::listFinished(const platform::HttpBody& answer)
{
    auto list = VideoList::fromAnswer(answer);
    // An answer that is no usable list is treated like a failed connection: the spinner stops, the
    // same alert appears and nothing is cached.
    if (!list) {
        listFailed("the answer is not a video list with code 1");
        return;
    }
    endListRequest();
    m_list = std::move(*list);
    // The list is stored before the table creates its loaders, so thumbnails are saved after the
    // list they belong to.
    m_cache.saveList(m_list, now());
    showList();
}

void Wiki_Video::showList()
{
    // The spinner has done its work once the list is in; it would turn on behind the table.
    if (m_aiv) {
        m_aiv->stopAnimating();
        m_aiv->removeFromSuperview();
    }
    // The table is made once; later calls only reload it.
    if (!m_videoTable) {
        m_videoTable = ui::TableView::create({ 0, 0, 320, 367 }, ui::TableStyle::Plain);
        m_videoTable->setSeparatorStyle(ui::SeparatorStyle::None);
        auto self = std::static_pointer_cast<Wiki_Video>(shared_from_this());
        m_videoTable->setDataSource(self);
        m_videoTable->setDelegate(self);
        view()->addSubview(m_videoTable);
    }
    m_videoTable->reloadData();
}

int Wiki_Video::numberOfRows(ui::TableView&, int)
{
    // An inconsistent list shows no rows: cellForRow() checks the row against size() alone and
    // then reads the title and picture address arrays at that index.
    return m_list.isConsistent() ? static_cast<int>(m_list.size()) : 0;
}

std::shared_ptr<platform::Image> Wiki_Video::cachedThumbnail(int row) const
{
    const std::string key = thumbnailKey(row);
    // The first entry with this key that decodes wins. A damaged one is passed over, and if none
    // is left the caller loads the picture from its address.
    for (const auto& thumbnail : m_pngArray)
        if (thumbnail.key == key)
            if (auto picture = platform::Image::decode(thumbnail.jpeg))
                return picture;
    return nullptr;
}

std::shared_ptr<ui::TableViewCell> Wiki_Video::cellForRow(ui::TableView& table, ui::IndexPath indexPath)
{
    const int r = indexPath.row;
    // Row 3 uses "cell_3", so a cell, and the loader inside it, is not handed to another row.
    const std::string reuseKey = "cell_" + std::to_string(r);
    // Each row keeps its own content: a row found under its key is shown as it is.
    if (auto cell = table.dequeueReusableCell(reuseKey))
        return cell;
    auto cell = ui::TableViewCell::create(ui::CellStyle::Default, reuseKey);
    if (r < 0 || static_cast<std::size_t>(r) >= m_list.size())
        return cell;
    auto background = ui::ImageView::create({ 0, 0, 320, 76 });
    background->setImageNamed(rowPicture);
    cell->setBackgroundView(background);

    // The picture starts at 12, so the title begins 8 points after it. The picture width cancels
    // out on the right: the title ends at 320 - 30 = 290 whatever that width is.
    auto title = ui::Label::create({ videoPicW + 20, 0, 320 - videoPicW - 50, rowHeight }, m_list.titleArray[r]);
    title->setFont(ui::Font::boldSystemFont(14));
    title->setNumberOfLines(1);
    title->setBackgroundColor(ui::Color::clear());
    cell->contentView()->addSubview(title);

    const ui::Rect thumbnailFrame { 12, 12, videoPicW, videoPicH };
    if (auto picture = m_haveDownloaded ? cachedThumbnail(r) : nullptr) {
        auto thumbnail = ui::ImageView::create(thumbnailFrame);
        thumbnail->setImage(picture);
        cell->contentView()->addSubview(thumbnail);
        auto badge = ui::ImageView::create({ 6, 5, 90, 66 });
        badge->setImageNamed(badgePicture);
        cell->contentView()->addSubview(badge);
        return cell;
    }
    auto loader = NetImageView::initWithFrame(thumbnailFrame, nullptr, m_list.imgURLArray[r], r,
        std::static_pointer_cast<NetImageViewBoss>(std::static_pointer_cast<Wiki_Video>(shared_from_this())));
    // Remembered so that detachLoaders() can reach the loader later.
    m_loaders.push_back(loader);
    cell->contentView()->addSubview(loader);
    return cell;
}

void Wiki_Video::insertDic(VideoThumbnail thumbnail)
{
    // The whole array is saved on each arrival, so the thumbnails that came are kept even if the
    // others never do.
    m_pngArray.push_back(std::move(thumbnail));
    m_cache.saveThumbnails(m_pngArray);
}

void Wiki_Video::didSelectRow(ui::TableView& table, ui::IndexPath indexPath)
{
    // Done before the checks, so the row does not stay highlighted when nothing is played.
    table.deselectRow(indexPath, true);
    const int r = indexPath.row;
    if (r < 0 || static_cast<std::size_t>(r) >= m_list.videoURLArray.size() || !m_wikiPlayer)
        return;
    const std::string& address = m_list.videoURLArray[r];
    if (!platform::HttpClient::isUsableAddress(address)) {
        platform::Log::info("video class: video address is not http or https, not played: " + address);
        return;
    }
    // One video at a time: a tap while the player still holds content is ignored.
    if (m_wikiPlayer->holdsContent())
        return;
    m_wikiPlayer->playOver(shared_from_this(), address);
}

void Wiki_Video::viewWillDisappear(bool)
{
    // Covered by the player the screen stays, and its thumbnails must still arrive; only a
    // screen leaving its stack lets its loaders go.
    auto navigation = navigationController();
    bool leaving = !navigation;
    if (navigation) {
        const auto& screens = navigation->viewControllers();
        // A screen covered by another one pushed on top is still in the stack and does not count
        // as leaving.
        leaving = std::find(screens.begin(), screens.end(), shared_from_this()) == screens.end();
    }
    if (leaving)
        detachLoaders();
}

// The loaders are not stopped: one that is still alive can finish and show its picture, but with
// no boss it no longer calls insertDic(), so nothing more is cached.
void Wiki_Video::detachLoaders()
{
    for (const auto& weak : m_loaders)
        if (auto loader = weak.lock())
            loader->setBoss({});
    m_loaders.clear();
}
