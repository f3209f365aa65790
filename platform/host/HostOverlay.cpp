/*
 * Paints the help card and the status-bar note over a frame, and tells which menu line a point
 * falls on. One table of texts and keys feeds both the painting and the hit test through
 * helpLines, so a click is matched against the boxes that were drawn. Card and note are
 * independent, and either may show alone.
 */
#include "platform/host/HostOverlay.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"

#include <chrono>

namespace platform::host {

namespace {

struct HelpText {
    const char* text;
    // The function key the line stands for (0: a line that only explains).
    int key;
};

// Each line fits the card's width at its font: a longer one would be cut.
const HelpText helpTexts[] = {
    { "鼠标 = 手指：点按、拖动、滑动", 0 },
    { "滚轮 = 滚动    键盘 = 输入    Ctrl+V 粘贴", 0 },
    { "F1  显示/隐藏本帮助（右键亦可）", 1 },
    { "F2  摇一摇", 2 },
    { "F3  推送消息", 3 },
    { "F4  回到前台", 4 },
    { "F5  为相册选择第一张照片", 5 },
    { "F6  为通讯录选择第一位联系人", 6 },
    { "F7  邮件结果：已发送", 7 },
    { "F8  相机 开/关", 8 },
    { "点按上面一行即执行", 0 },
    { "相册、通讯录、邮件：点按或按数字", 0 },
    { "Esc 返回或取消、退出视频  空格 暂停", 0 },
};

constexpr double lineHeight = 22;
constexpr double cardTop = 70;
constexpr double statusBarHeight = 20;

// Boxes stack downward from 15 points inside the card: index 2 spans y 129 to 151 (70 + 15 + 2 *
// 22). The same 15 points remain below the last line.
Rect lineRect(std::size_t index)
{
    Rect card = HostOverlay::helpCard();
    return { card.x + 8, card.y + 15 + lineHeight * static_cast<double>(index), card.width - 16, lineHeight };
}

}

// The height follows the table: 13 entries give 30 + 13 * 22 = 316, so a line added to helpTexts
// makes the card grow with it.
Rect HostOverlay::helpCard()
{
    return { 14, cardTop, 292, 30 + lineHeight * std::size(helpTexts) };
}

std::vector<HostOverlay::HelpLine> HostOverlay::helpLines()
{
    std::vector<HelpLine> lines;
    for (std::size_t i = 0; i < std::size(helpTexts); ++i) {
        HelpLine line;
        line.box = lineRect(i);
        line.key = helpTexts[i].key;
        line.text.text = helpTexts[i].text;
        line.text.font = Font::systemFont(line.key > 0 ? 14 : 12);
        line.text.width = line.box.width - 14;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<int> HostOverlay::menuKeyAt(Point p) const
{
    if (!m_help)
        return std::nullopt;
    for (const HelpLine& line : helpLines())
        if (line.key > 0 && line.box.contains(p))
            return line.key;
    return std::nullopt;
}

// There is a single slot: a new note replaces the old one at once, deadline included, and an empty
// text shows nothing.
void HostOverlay::note(const std::string& text, double untilSeconds)
{
    m_note = text;
    m_noteUntil = untilSeconds;
}

bool HostOverlay::isActive(double nowSeconds) const
{
    // Must stay the same test as in draw: an expired note is not cleared, only passed over by
    // both.
    return m_help || (!m_note.empty() && nowSeconds < m_noteUntil);
}

double HostOverlay::steadyNow()
{
    using namespace std::chrono;
    // Steady, so that setting the wall clock neither cuts a note short nor prolongs it.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void HostOverlay::draw(Image& frame, double nowSeconds) const
{
    Canvas canvas(frame);
    if (m_help) {
        Rect card = helpCard();
        canvas.fillRoundedRect(card, 10, Color::rgb(0.15, 0.1, 0.12, 0.94));
        for (const HelpLine& line : helpLines()) {
            // Menu lines look like buttons.
            if (line.key > 0)
                canvas.fillRoundedRect(line.box.insetBy(0, 1), 5, Color::rgb(1, 1, 1, 0.12));
            canvas.drawText(line.text, { line.box.x + 7, line.box.y, line.box.width - 14, line.box.height }, Color::white(), true);
        }
    }
    if (!m_note.empty() && nowSeconds < m_noteUntil) {
        Rect bar { 0, 0, frame.width(), statusBarHeight };
        canvas.fillRect(bar, Color::rgb(0.843, 0.208, 0.451));
        TextSpec spec;
        spec.text = m_note;
        spec.font = Font::systemFont(12);
        spec.width = bar.width - 12;
        spec.alignment = TextAlignment::Center;
        spec.lineBreak = LineBreak::TruncateTail;
        spec.maxLines = 1;
        canvas.drawText(spec, { 6, 0, bar.width - 12, bar.height }, Color::white(), true);
    }
}

}
