/*
 * Loads one picture over HTTP into an image view and shows a spinner meanwhile. initWithFrame()
 * fills the fields and starts the load; an answer goes to finished(), a failure to the error
 * callback, and both call endLoad() to free the request and the spinner. A picture that decodes is
 * shown, badged and handed to the boss under a key made from the view's index.
 */
#include "app/screens/tools/NetImageView.h"

#include "platform/base/Log.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ActivityIndicator.h"

std::shared_ptr<NetImageView> NetImageView::initWithFrame(ui::Rect frame, std::shared_ptr<platform::Image> defaultImg,
    const std::string& urlString, int index, std::weak_ptr<NetImageViewBoss> boss)
{
    auto view = std::shared_ptr<NetImageView>(new NetImageView(frame));
    view->m_url = urlString;
    view->m_index = index;
    view->m_boss = std::move(boss);
    if (defaultImg)
        view->setImage(std::move(defaultImg));
    view->setTag(tag);
    // Comes after the fields: startLoad() reads m_url and needs the shared pointer that already
    // owns the view.
    view->startLoad();
    return view;
}

NetImageView::NetImageView(ui::Rect frame)
    : ImageView(frame)
{
}

NetImageView::~NetImageView() = default;

void NetImageView::startLoad()
{
    if (m_fetch.isRunning())
        return;
    if (!platform::HttpClient::isUsableAddress(m_url)) {
        platform::Log::info("video class: thumbnail address is not http or https, not loaded: " + m_url);
        return;
    }
    // endLoad() drops the spinner, so a later load makes a new one here.
    if (!m_aiv) {
        m_aiv = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::Gray);
        m_aiv->setCenter({ frame().width / 2, frame().height / 2 });
        addSubview(m_aiv);
    }
    m_aiv->startAnimating();
    std::weak_ptr<NetImageView> weak = std::static_pointer_cast<NetImageView>(shared_from_this());
    platform::HttpRequest request;
    request.url = m_url;
    request.timeout = requestTimeout;
    m_fetch.start(
        std::move(request),
        [weak](platform::HttpBody bytes) {
            if (auto self = weak.lock())
                self->finished(bytes);
        },
        [weak](const platform::HttpError& error) {
            if (auto self = weak.lock()) {
                platform::Log::info("video class: thumbnail " + self->m_url + " failed: " + error.message);
                self->endLoad();
            }
        });
}

void NetImageView::endLoad()
{
    m_fetch.end();
    if (m_aiv) {
        m_aiv->stopAnimating();
        m_aiv->removeFromSuperview();
        m_aiv.reset();
    }
}

void NetImageView::finished(const platform::HttpBody& bytes)
{
    // Runs before decoding, so the spinner also goes when the bytes are no picture.
    endLoad();
    auto picture = platform::Image::decode(bytes);
    if (!picture) {
        platform::Log::info("video class: thumbnail " + m_url + " is not a picture");
        return;
    }
    setImage(picture);
    // The frame is relative to this view and sticks out at its top left: in a view placed at 12,
    // 12 the badge lands at 6, 5, where the video list puts the badge of a cached thumbnail.
    auto badge = ui::ImageView::create({ -6, -7, 90, 66 });
    badge->setImageNamed("video_icon.png");
    addSubview(badge);
    if (auto boss = m_boss.lock())
        boss->insertDic({ VideoClassCache::thumbnailKey(m_index), picture->encodeJPEG(1.0) });
}
