/*
 * Builds the status editor and posts its draft through the current Weibo client. Text and picture
 * handed over beforehand wait in the two temp fields until insert() copies them into the draft,
 * and showDraft() then brings the text view and the counter in line with it. Typing runs the other
 * way, from the text view into the draft. A post passes the draft to the client as the call's
 * context, and the completion releases it.
 */
#include "app/screens/RedEggController/ComposeViewController.h"

#include "platform/base/Log.h"
#include "platform/base/Text.h"
#include "platform/graphics/Image.h"
#include "platform/services/WeiboClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

namespace {

constexpr double pictureQuality = 0.8;

}

std::shared_ptr<ComposeViewController> ComposeViewController::create()
{
    return std::shared_ptr<ComposeViewController>(new ComposeViewController());
}

void ComposeViewController::loadView()
{
    setView(ui::View::create({ 0, 0, ui::Window::width, ui::Window::height }));
    auto root = view();
    auto self = std::static_pointer_cast<ComposeViewController>(shared_from_this());

    m_messageTextField = ui::TextView::create({ 10, 10, 300, 120 });
    m_messageTextField->setTag(messageTag);
    m_messageTextField->setFont(ui::Font::systemFont(15));
    const auto fits = ui::TextInput::lengthLimit(statusLength);
    // The text view belongs to this object and stores both closures, so they hold the composer
    // weakly; a strong pointer would form a cycle that keeps both alive.
    std::weak_ptr<ComposeViewController> weak = self;
    m_messageTextField->shouldChange = [fits, weak](const ui::TextInput& input, ui::TextRange range, const std::string& replacement) {
        // Checked before the length limit, so the return key still ends the editing when the text
        // is full. Only a replacement that is exactly one line break is caught; pasted text with a
        // break inside it goes to the limit check.
        if (replacement == "\n") {
            if (auto composer = weak.lock())
                composer->m_messageTextField->resignFirstResponder();
            return false;
        }
        return fits(input, range, replacement);
    };
    m_messageTextField->onChange = [weak]() {
        if (auto composer = weak.lock()) {
            // The draft takes the typed text first, so showDraft() finds both equal and refreshes
            // only the counter.
            composer->m_draft->text = composer->m_messageTextField->text();
            composer->showDraft();
        }
    };
    root->addSubview(m_messageTextField);

    m_label = ui::Label::create({ 240, 134, 70, 20 }, "0");
    m_label->setTextAlignment(ui::TextAlignment::Right);
    root->addSubview(m_label);

    const struct {
        double x;
        const char* title;
        int tag;
    } buttons[] = { { 10, "插入", 10 }, { 115, "发布", 11 }, { 220, "退出", 12 } };
    for (const auto& b : buttons) {
        auto button = ui::Button::create({ b.x, 160, 90, 32 }, ui::ButtonType::RoundedRect);
        button->setTitle(b.title);
        button->setTag(b.tag);
        button->onTap = ui::weakAction(self, &ComposeViewController::pressed, b.tag);
        root->addSubview(button);
    }
}

void ComposeViewController::pressed(int tag)
{
    if (tag == 10) {
        insert();
    } else if (tag == 11) {
        postNewStatus();
    } else if (tag == 12) {
        if (auto dele = m_dele.lock())
            dele->logoutWeibo();
    }
}

void ComposeViewController::newTweet()
{
    // A new object instead of clearing the old one: a call still under way holds the previous
    // draft, which must not change beneath it.
    m_draft = std::make_shared<WeiboDraft>();
    showDraft();
}

void ComposeViewController::insert()
{
    // Replaces whatever was typed. The temp values stay, so a second insert restores the same
    // content.
    m_draft->text = m_tempText;
    m_draft->picture = m_tempImage;
    showDraft();
}

void ComposeViewController::showDraft()
{
    // Before the view is loaded the text view and label are null; the draft alone carries the
    // content then.
    if (!isViewLoaded())
        return;
    if (m_messageTextField->text() != m_draft->text)
        m_messageTextField->setText(m_draft->text);
    m_label->setText(std::to_string(platform::text::length(m_draft->text)));
}

void ComposeViewController::postNewStatus()
{
    auto client = platform::WeiboClient::current();
    if (!client)
        return;
    auto self = std::static_pointer_cast<ComposeViewController>(shared_from_this());
    std::weak_ptr<ComposeViewController> weak = self;
    auto completion = [weak](platform::WeiboCall& call, const nlohmann::json& answer) {
        if (auto composer = weak.lock())
            composer->postStatusDidSucceed(call, answer);
    };
    // The call holds the draft until it completes, whether or not the composer is still there.
    m_draft->sending = true;
    std::shared_ptr<platform::WeiboCall> call;
    if (m_draft->picture) {
        // The bytes are stored in the draft, which the call holds, so they outlive this method.
        m_draft->jpeg = m_draft->picture->encodeJPEG(pictureQuality);
        call = client->upload(m_draft->text, m_draft->jpeg, completion, m_draft);
    } else {
        call = client->update(m_draft->text, completion, m_draft);
    }
    // No call means that nothing was started, so the sending mark is taken back and the person is
    // told.
    if (!call) {
        m_draft->sending = false;
        platform::WeiboClient::showAlert("未登录新浪微博，发布失败。");
    }
}

void ComposeViewController::postStatusDidSucceed(platform::WeiboCall& call, const nlohmann::json& answer)
{
    // Comes before the failure check so that the draft is let go on both outcomes.
    call.releaseContext();
    // A failure was shown by the call itself.
    if (call.failed() || !answer.is_object())
        return;
    // An answer without an id is logged as null instead of throwing.
    platform::Log::info("weibo: status " + answer.value("id", nlohmann::json()).dump() + " posted");
}
