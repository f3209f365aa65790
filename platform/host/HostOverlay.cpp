#include "platform/host/HostOverlay.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"

#include <chrono>

namespace platform::host {

namespace {

const char* const helpLines[] = {
    "鼠标 = 手指：点按、拖动、滑动",
    "滚轮 = 滚动    键盘 = 输入    Ctrl+V 粘贴",
    "F1  显示/隐藏本帮助",
    "F2  摇一摇",
    "F3  推送消息",
    "F4  回到前台",
    "F5  为相册选择第一张照片",
    "F6  为通讯录选择第一位联系人",
    "F7  邮件结果：已发送",
    "F8  相机 开/关",
    "相册、通讯录、邮件：点按或按数字",
    "Esc 返回或取消、退出视频  空格 暂停",
    "右键 = 本帮助",
};

}

void HostOverlay::note(const std::string& text, double untilSeconds)
{
    m_note = text;
    m_noteUntil = untilSeconds;
}

bool HostOverlay::isActive(double nowSeconds) const
{
    return m_help || (!m_note.empty() && nowSeconds < m_noteUntil);
}

double HostOverlay::steadyNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void HostOverlay::draw(Image& frame, double nowSeconds) const
{
    Canvas canvas(frame);
    if (m_help) {
        Rect card { 20, 70, 280, 30 + 22.0 * std::size(helpLines) };
        canvas.fillRoundedRect(card, 10, Color::rgb(0.15, 0.1, 0.12, 0.88));
        double y = card.y + 15;
        for (const char* line : helpLines) {
            TextSpec spec;
            spec.text = line;
            spec.font = Font::systemFont(14);
            spec.width = card.width - 30;
            canvas.drawText(spec, { card.x + 15, y, card.width - 30, 22 }, Color::white(), true);
            y += 22;
        }
    }
    if (!m_note.empty() && nowSeconds < m_noteUntil) {
        Rect box { 30, 380, 260, 40 };
        canvas.fillRoundedRect(box, 8, Color::rgb(0.843, 0.208, 0.451, 0.92));
        TextSpec spec;
        spec.text = m_note;
        spec.font = Font::systemFont(14);
        spec.width = box.width - 20;
        spec.alignment = TextAlignment::Center;
        canvas.drawText(spec, { box.x + 10, box.y, box.width - 20, box.height }, Color::white(), true);
    }
}

}
