// A recycling list of 10,000 rows in a phone-sized view, scrolled one screen per frame through a whole
// engine frame (the view reports the move in its late update, the list moves and rebinds its cells),
// wrapping back to the top at the end. Target: under 0.2 ms per frame on one core.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Templates.h"
#include "platform/ui/ScrollRect.h"
#include "ui/scroll/BaseController.h"

namespace {

struct Row {
    int id = 0;
    std::string title;
};

class RowCell : public mw::ReuseScroller::BaseCell<Row> {
public:
    void UpdateContent(const Row& item) override {
        shown = item.id;
        title = item.title;
    }
    int shown = -1;
    std::string title;
};

class RowList : public mw::ReuseScroller::BaseController<Row> {};

void BM_ReuseScrollOneScreenPerFrame(benchmark::State& state) {
    auto clock = std::make_shared<mw::FakeClock>();
    auto previous = mw::Clock::SetCurrent(clock);
    {
        mw::Engine engine;
        mw::Templates::Register("BenchRowCell", [](mw::GameObject* parent) {
            mw::GameObject* go = mw::GameObject::Create("Cell", parent);
            go->SetActive(false);
            go->AddComponent<RowCell>();
            return go;
        });
        mw::GameObject* view = mw::GameObject::Create("List");
        view->SetActive(false);
        mw::ui::RectOf(view)->SetSizeDelta({720, 1280});
        mw::GameObject* content = mw::GameObject::Create("Content", view);
        auto* scroll = view->AddComponent<mw::ui::ScrollRect>();
        scroll->SetContent(mw::ui::RectOf(content));
        auto* list = view->AddComponent<RowList>();
        list->cellObject = "BenchRowCell";
        view->SetActive(true);
        std::vector<Row> rows(10000);
        for (int i = 0; i < 10000; ++i) rows[static_cast<std::size_t>(i)] = {i, "Row " + std::to_string(i)};
        list->SetCellData(std::move(rows));

        const double dt = 1.0 / 60.0;
        const float pitch = list->defaultCellSize + list->spacing;
        const float hidden = 10000 * pitch - list->spacing - 1280;
        float scrolled = 0;
        for (auto _ : state) {
            scrolled += 1280;
            if (scrolled > hidden) scrolled = 0;
            scroll->SetVerticalNormalizedPosition(1 - scrolled / hidden);
            clock->Advance(dt);
            engine.Frame(dt);
        }
        state.counters["cells"] = static_cast<double>(list->cells().size());
        state.counters["objects"] = static_cast<double>(engine.objectCount());
    }
    mw::Templates::Unregister("BenchRowCell");
    mw::Clock::SetCurrent(previous);
}
BENCHMARK(BM_ReuseScrollOneScreenPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
