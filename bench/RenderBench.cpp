// Rendering a full screen at 2x: a navigation bar with its picture, a table of 10 rows each
// with a picture (a large thumbnail shown small) and two lines of text, and the tab strip.
// Pictures are made in memory so the figure does not depend on the bundle.
// The floor: bare Cairo drawing the same frame's pictures and texts, the calls our renderer
// made for it recorded once (the texts' glyphs already shaped by Pango, the pictures at the
// size they are drawn) and played back onto an image each iteration. Its pixels are checked
// against ours.
#include "platform/base/Clock.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableDataSource.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <cairo.h>
#include <cstdlib>
#include <string>

namespace {

using namespace ui;

std::shared_ptr<platform::Image> picture(int w, int h, platform::Color a, platform::Color b)
{
    auto img = platform::Image::create(w * 2, h * 2, 2);
    platform::Canvas c(*img);
    c.fillGradient({ 0, 0, double(w), double(h) }, a, b);
    c.fillRoundedRect({ 4, 4, w - 8.0, h - 8.0 }, 6, platform::Color::rgb(1, 1, 1, 0.5));
    return img;
}

class Rows : public TableDataSource {
public:
    // A thumbnail as a server sends it (far larger than the 32-point square it is shown in).
    std::shared_ptr<platform::Image> icon = picture(320, 240, platform::Color::rgb(0.9, 0.5, 0.6), platform::Color::rgb(0.8, 0.2, 0.4));
    std::shared_ptr<platform::Image> rowBackground = picture(320, 36, platform::Color::rgb(1, 0.95, 0.9), platform::Color::rgb(0.98, 0.85, 0.88));

    int numberOfRows(TableView&, int) override { return 10; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath p) override
    {
        auto cell = table.dequeueReusableCell("row");
        if (!cell) {
            cell = TableViewCell::create(CellStyle::Subtitle, "row");
            auto bg = ImageView::create();
            bg->setImage(rowBackground, "biteandsup_tab.png");
            cell->setBackgroundView(bg);
            cell->imageView()->setImage(icon, "feed_icon.png");
            cell->textLabel()->setFont(Font::boldSystemFont(14));
            cell->detailTextLabel()->setFont(Font::systemFont(12));
        }
        cell->textLabel()->setText("08:" + std::to_string(10 + p.row) + " 喂奶 120毫升 母乳");
        cell->detailTextLabel()->setText("备注：宝宝今天吃得很好，睡得也香 " + std::to_string(p.row));
        return cell;
    }
};

struct Screen {
    std::shared_ptr<Window> window = Window::create();
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();

    Screen()
    {
        platform::Clock::setShared(std::make_shared<platform::VirtualClock>(platform::Clock::fromLocal(2011, 6, 10, 8, 0)));
        auto home = ViewController::create();
        auto nav = NavigationController::create(home);
        window->setRootViewController(nav);
        nav->navigationBar()->setBackgroundImage(picture(960, 44, platform::Color::rgb(0.98, 0.8, 0.86), platform::Color::rgb(0.9, 0.6, 0.7)),
            { 0, 0, 960, 44 }, "Title_block.png");
        auto list = ViewController::create();
        list->setTitle("进食");
        nav->pushViewController(list, false);
        auto table = TableView::create({ 0, 0, 320, 367 });
        table->setRowHeight(36);
        table->setDataSource(rows);
        list->view()->addSubview(table);
        table->reloadData();
        auto strip = ImageView::create({ 0, 411, 320, 49 });
        strip->setImage(picture(320, 49, platform::Color::rgb(0.95, 0.9, 0.85), platform::Color::rgb(0.85, 0.4, 0.55)), "feed_bt.png");
        nav->view()->addSubview(strip);
        auto tabs = TabBar::create({ 10, 411, 300, 49 });
        tabs->setDrawsItems(false);
        tabs->setItems({ { "", "", 0 }, { "", "", 1 }, { "", "", 2 }, { "", "", 3 }, { "", "", 4 } });
        nav->view()->addSubview(tabs);
    }
    ~Screen() { platform::Clock::setShared(std::make_shared<platform::RealClock>()); }
};

void BM_RenderScreen(benchmark::State& state)
{
    Screen screen;
    Renderer renderer;
    auto first = renderer.render(*screen.window);
    // VELNOR_BENCH_SHOT=path keeps the measured frame for a look.
    if (const char* shot = std::getenv("VELNOR_BENCH_SHOT"))
        first->writePNG(shot);
    for (auto _ : state) {
        auto frame = renderer.render(*screen.window);
        if (!frame || frame->pixelWidth() != 640) {
            state.SkipWithError("no frame drawn");
            break;
        }
    }
}
BENCHMARK(BM_RenderScreen)->Unit(benchmark::kMillisecond);

// The frame's drawing as bare Cairo calls: recorded once from our renderer, played back onto
// an image of the frame's size.
void BM_RenderScreen_BareCairoPango(benchmark::State& state)
{
    Screen screen;
    Renderer renderer;
    const auto ours = renderer.render(*screen.window);
    const int width = ours->pixelWidth(), height = ours->pixelHeight();
    const cairo_rectangle_t extents { 0, 0, static_cast<double>(width), static_cast<double>(height) };
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    {
        platform::Canvas canvas(recording, 2, &renderer.textCache());
        renderer.drawFrame(canvas, *screen.window);
    }
    auto target = platform::Image::create(width, height, 2);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(target->surface());
        cairo_set_source_surface(cr, recording, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target->surface());
        benchmark::DoNotOptimize(target.get());
    }
    cairo_surface_destroy(recording);
    // The same picture as ours, or the floor drew something else.
    target->pixelsChanged();
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differing += target->pixel(x, y) != ours->pixel(x, y) ? 1 : 0;
    state.counters["differing_pixels"] = differing;
    if (differing > width * height / 100)
        state.SkipWithError("the bare drawing is not the same picture");
}
BENCHMARK(BM_RenderScreen_BareCairoPango)->Unit(benchmark::kMillisecond);

// The same frame with every text layout built anew: what the layout cache saves.
void BM_RenderScreenWithoutLayoutCache(benchmark::State& state)
{
    Screen screen;
    Renderer renderer;
    for (auto _ : state) {
        renderer.textCache().clear();
        auto frame = renderer.render(*screen.window);
        if (!frame || frame->pixelWidth() != 640) {
            state.SkipWithError("no frame drawn");
            break;
        }
    }
}
BENCHMARK(BM_RenderScreenWithoutLayoutCache)->Unit(benchmark::kMillisecond);

}
