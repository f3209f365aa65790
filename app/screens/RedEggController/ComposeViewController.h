#pragma once

#include "app/screens/RedEggController/LogOutDelegate.h"

#include "platform/ui/ViewController.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Image;
class WeiboCall;
}

namespace ui {
class Label;
class TextView;
}

// The pending Weibo status: text, picture and the picture's JPEG bytes at quality 0.8.
struct WeiboDraft {
    std::string text;
    std::shared_ptr<platform::Image> picture;
    std::vector<std::uint8_t> jpeg;
    bool sending = false;
};

// The status composer of the Weibo share. The share posts what the red egg handed over
// without waiting for input; the composer's own text view (at most 140 characters, a line
// break ends the editing) and buttons (tags 10 insert, 11 post, 12 sign out) are there for
// a person who edits.
class ComposeViewController : public ui::ViewController {
public:
    static constexpr std::size_t statusLength = 140;
    static constexpr int messageTag = 601;

    static std::shared_ptr<ComposeViewController> create();

    void transformPic(const std::shared_ptr<platform::Image>& image) { m_tempImage = image; }
    void transformText(const std::string& text) { m_tempText = text; }
    void setDele(std::weak_ptr<LogOutDelegate> dele) { m_dele = std::move(dele); }

    void newTweet();
    void insert();
    void postNewStatus();
    void postStatusDidSucceed(platform::WeiboCall& call, const nlohmann::json& answer);
    void pressed(int tag);

    const std::shared_ptr<WeiboDraft>& draft() const { return m_draft; }
    const std::string& tempText() const { return m_tempText; }
    const std::shared_ptr<platform::Image>& tempImage() const { return m_tempImage; }
    const std::shared_ptr<ui::TextView>& messageTextField() const { return m_messageTextField; }
    const std::shared_ptr<ui::Label>& m_lable() const { return m_label; }

    void loadView() override;
    std::string className() const override { return "ComposeViewController"; }

private:
    ComposeViewController() = default;
    void showDraft();

    std::shared_ptr<WeiboDraft> m_draft = std::make_shared<WeiboDraft>();
    std::string m_tempText;
    std::shared_ptr<platform::Image> m_tempImage;
    std::weak_ptr<LogOutDelegate> m_dele;
    std::shared_ptr<ui::TextView> m_messageTextField;
    std::shared_ptr<ui::Label> m_label;
};
