// The recycling list over a real scroll view: which row each live cell shows and where it stands, at
// every scroll position of long lists in the four layouts, with rows removed under it, jumps, fills and
// the guard against cells of no extent.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Templates.h"
#include "platform/ui/ScrollRect.h"
#include "support/EngineHarness.h"
#include "ui/scroll/BaseController.h"

namespace mw::test {
namespace {

using ReuseScroller::Direction;

struct Row {
    int id = 0;
};

class RowCell : public ReuseScroller::BaseCell<Row> {
public:
    void UpdateContent(const Row& item) override {
        shown = item.id;
        ++binds;
    }
    int shown = -1;
    int binds = 0;
};

class RowList : public ReuseScroller::BaseController<Row> {
public:
    using BaseController::ActiveHeadEdge;
    using BaseController::ActiveTailEdge;
};

constexpr float kViewW = 720, kViewH = 1280;

struct Layout {
    Direction direction;
    bool reverse;
    const char* name;
};
const Layout kLayouts[] = {
    {Direction::Vertical, false, "vertical"},
    {Direction::Vertical, true, "vertical reversed"},
    {Direction::Horizontal, false, "horizontal"},
    {Direction::Horizontal, true, "horizontal reversed"},
};

class ReuseScrollerTest : public EngineTest {
protected:
    void SetUp() override {
        Templates::Register("TestRowCell", [](GameObject* parent) {
            GameObject* go = GameObject::Create("Cell", parent);
            go->SetActive(false);
            ui::RectOf(go);
            go->AddComponent<RowCell>();
            return go;
        });
    }

    // A viewport of a phone screen with a content, the list built switched off so its fields are set
    // before it wakes.
    RowList* Make(const Layout& layout, float size = 200, float spacing = 20, ReuseScroller::RectOffset padding = {},
                  float activePadding = 0) {
        GameObject* view = GameObject::Create("List");
        view->SetActive(false);
        ui::RectTransform* vr = ui::RectOf(view);
        vr->SetSizeDelta({kViewW, kViewH});
        GameObject* content = GameObject::Create("Content", view);
        auto* scroll = view->AddComponent<ui::ScrollRect>();
        scroll->SetContent(ui::RectOf(content));
        scroll->SetInertia(false);
        auto* list = view->AddComponent<RowList>();
        list->scrollDirection = layout.direction;
        list->scrollReverse = layout.reverse;
        list->cellObject = "TestRowCell";
        list->defaultCellSize = size;
        list->spacing = spacing;
        list->contentPadding = padding;
        list->activePadding = activePadding;
        view->SetActive(true);
        return list;
    }

    static std::vector<Row> Rows(int n, int firstId = 0) {
        std::vector<Row> rows(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) rows[static_cast<std::size_t>(i)].id = firstId + i;
        return rows;
    }

    static bool Vertical(RowList* l) { return l->scrollDirection == Direction::Vertical; }
    static float Along(RowList* l, Vector2 v) { return Vertical(l) ? v.y : v.x; }

    // How far along the list the viewport's start edge is, from the content's anchored position.
    static float Scrolled(RowList* l) {
        const Vector2 p = l->content()->anchoredPosition();
        const Vector2 s = l->content()->size();
        // The content's pivot is its top left corner, so a reversed list's position counts from the far end.
        if (Vertical(l)) return l->scrollReverse ? s.y - p.y : p.y;
        return l->scrollReverse ? s.x + p.x : -p.x;
    }

    // A cell's start edge along the list, measured from the content's start edge.
    static float StartOf(RowList* l, RowCell& c) {
        if (Vertical(l)) return l->scrollReverse ? c.Bottom() : -c.Top();
        return l->scrollReverse ? -c.Right() : c.Left();
    }
    static float EndOf(RowList* l, RowCell& c) {
        if (Vertical(l)) return l->scrollReverse ? c.Top() : -c.Bottom();
        return l->scrollReverse ? -c.Left() : c.Right();
    }

    // Scrolls to a normalised position along the axis and reports it, as the view does after a move.
    static void ScrollTo(RowList* l, float n) {
        ui::ScrollRect* s = l->scrollRect();
        Vector2 p = s->normalizedPosition();
        if (Vertical(l)) p.y = n;
        else p.x = n;
        s->SetNormalizedPosition(p);
        s->onValueChanged().Raise(s->normalizedPosition());
    }

    // Every live cell in order: consecutive indices, the row of its index, spacing between neighbours,
    // each row at its own place (margin + i * pitch), spare cells only past the data, and every row that
    // reaches into the viewport shown by an active cell.
    ::testing::AssertionResult Consistent(RowList* l, const std::vector<Row>& data, float size, float spacing,
                                          float headMargin = 0) {
        const auto& cells = l->cells();
        if (cells.empty()) return ::testing::AssertionFailure() << "no cells";
        int prevIndex = 0;
        float prevEnd = 0;
        bool first = true;
        std::vector<int> shownIndices;
        for (const Ref<ReuseScroller::BaseCell<Row>>& ref : cells) {
            auto* c = dynamic_cast<RowCell*>(ref.get());
            if (!c) return ::testing::AssertionFailure() << "a cell is gone";
            const int i = c->dataIndex;
            if (!first && i != prevIndex + 1) return ::testing::AssertionFailure() << "index " << i << " after " << prevIndex;
            const bool inData = i >= 0 && i < static_cast<int>(data.size());
            if (c->gameObject()->activeSelf() != inData)
                return ::testing::AssertionFailure() << "cell " << i << " active " << c->gameObject()->activeSelf();
            if (inData) {
                if (c->shown != data[static_cast<std::size_t>(i)].id)
                    return ::testing::AssertionFailure() << "cell " << i << " shows " << c->shown;
                const float start = StartOf(l, *c);
                const float expect = headMargin + static_cast<float>(i) * (size + spacing);
                if (std::abs(start - expect) > 0.05f)
                    return ::testing::AssertionFailure() << "row " << i << " starts at " << start << ", not " << expect;
                shownIndices.push_back(i);
            }
            if (!first && std::abs(StartOf(l, *c) - prevEnd - spacing) > 0.05f)
                return ::testing::AssertionFailure() << "gap before " << i << ": " << StartOf(l, *c) - prevEnd;
            prevEnd = EndOf(l, *c);
            prevIndex = i;
            first = false;
        }
        // Rows reaching into the view.
        const float from = Scrolled(l), to = from + (Vertical(l) ? kViewH : kViewW);
        for (int i = 0; i < static_cast<int>(data.size()); ++i) {
            const float s = headMargin + static_cast<float>(i) * (size + spacing);
            if (s + size <= from + 0.05f || s >= to - 0.05f) continue;
            if (std::find(shownIndices.begin(), shownIndices.end(), i) == shownIndices.end())
                return ::testing::AssertionFailure() << "row " << i << " in view [" << from << ", " << to << ") not shown";
            if (s > to + size + spacing) break;
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ReuseScrollerTest, TheContentIsAsLongAsTheRowsAndMarginsButNeverShorterThanTheView) {
    struct Case {
        Layout layout;
        int rows;
        ReuseScroller::RectOffset padding;
        float expect;
    };
    const Case cases[] = {
        {kLayouts[0], 100, {}, 100 * 200 + 99 * 20},                      // 21980
        {kLayouts[1], 100, {0, 0, 30, 50}, 21980 + 80},                  // top and bottom margins
        {kLayouts[2], 100, {40, 60, 0, 0}, 21980 + 100},                 // left and right margins
        {kLayouts[3], 100, {40, 60, 999, 999}, 21980 + 100},             // the other axis' margins do not count
        {kLayouts[0], 3, {}, kViewH},                                    // short data: the viewport's length
        {kLayouts[2], 0, {}, kViewW},                                    // empty
        {kLayouts[0], 1, {0, 0, 10, 10}, kViewH},
    };
    for (const Case& c : cases) {
        RowList* l = Make(c.layout, 200, 20, c.padding);
        l->SetCellData(Rows(c.rows));
        EXPECT_FLOAT_EQ(Along(l, l->content()->size()), c.expect) << c.layout.name << " rows " << c.rows;
        DestroyImmediate(l->gameObject());
    }
}

TEST_F(ReuseScrollerTest, EveryScrollPositionOfATenThousandRowListShowsEachRowInItsPlaceWithAFixedSetOfCells) {
    for (const Layout& layout : kLayouts) {
        RowList* l = Make(layout);
        const std::vector<Row> data = Rows(10000, 7);  // ids differ from indices
        l->SetCellData(data);
        ASSERT_TRUE(Consistent(l, data, 200, 20)) << layout.name << " at the start";
        // About a screen of cells: enough to cover the view wherever it stands, never more.
        const float extent = Vertical(l) ? kViewH : kViewW;
        const std::size_t most = static_cast<std::size_t>(std::ceil(extent / 220)) + 2;
        EXPECT_GE(l->cells().size(), static_cast<std::size_t>(std::ceil(extent / 220))) << layout.name;
        auto fixedSet = [&] { return l->cells().size() <= most; };
        // The first cell holds row 0 at the start edge (for the reversed vertical list: the bottom).
        auto* head = dynamic_cast<RowCell*>(l->cells().front().get());
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->shown, 7);

        const float hidden = Along(l, l->content()->size()) - (Vertical(l) ? kViewH : kViewW);
        // Start is normalised 1 for the vertical list and for the reversed horizontal one.
        const bool startHigh = Vertical(l) != layout.reverse;
        auto toNormalised = [&](float scrolled) { return startHigh ? 1 - scrolled / hidden : scrolled / hidden; };
        // Forwards in steps that never divide the row pitch, then back; every step checked.
        int checked = 0;
        for (float at = 0; at <= hidden; at += 83.7f, ++checked) {
            ScrollTo(l, toNormalised(at));
            ASSERT_TRUE(Consistent(l, data, 200, 20)) << layout.name << " forwards at " << at;
            ASSERT_TRUE(fixedSet()) << layout.name << " forwards at " << at << ": " << l->cells().size() << " cells";
        }
        for (float at = hidden; at >= 0; at -= 129.3f) {
            ScrollTo(l, toNormalised(at));
            ASSERT_TRUE(Consistent(l, data, 200, 20)) << layout.name << " backwards at " << at;
            ASSERT_TRUE(fixedSet()) << layout.name << " backwards at " << at << ": " << l->cells().size() << " cells";
        }
        // Jumps anywhere, both ways.
        std::mt19937 random(17);
        std::uniform_real_distribution<float> anywhere(0, 1);
        for (int i = 0; i < 200; ++i) {
            ScrollTo(l, anywhere(random));
            ASSERT_TRUE(Consistent(l, data, 200, 20)) << layout.name << " jump " << i;
            ASSERT_TRUE(fixedSet()) << layout.name << " jump " << i;
        }
        ScrollTo(l, toNormalised(hidden));
        ASSERT_TRUE(Consistent(l, data, 200, 20)) << layout.name << " at the end";
        EXPECT_GT(checked, 10000);
        DestroyImmediate(l->gameObject());
    }
}

TEST_F(ReuseScrollerTest, TheNumberOfCellsDependsOnTheViewNotOnTheData) {
    std::vector<std::size_t> counts;
    for (int rows : {20, 1000, 10000}) {
        RowList* l = Make(kLayouts[0], 200, 20, {}, 100);
        l->SetCellData(Rows(rows));
        ScrollTo(l, 0.5f);
        ScrollTo(l, 0.0f);
        counts.push_back(l->cells().size());
        DestroyImmediate(l->gameObject());
    }
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_EQ(counts[1], counts[2]);
}

TEST_F(ReuseScrollerTest, RowsRemovedWhileItScrollsLeaveEveryLiveCellOnARowThatExists) {
    for (const Layout& layout : kLayouts) {
        RowList* l = Make(layout);
        std::vector<Row>& data = l->CellData();
        data = Rows(10000);
        l->ReloadData(true);
        const float extent = Vertical(l) ? kViewH : kViewW;
        const std::size_t most = static_cast<std::size_t>(std::ceil(extent / 220)) + 2;
        std::mt19937 random(5);
        float n = Vertical(l) != layout.reverse ? 0.6f : 0.4f;  // past the middle
        ScrollTo(l, n);
        // Remove rows in front of, inside and behind the view between frames, while it keeps scrolling.
        for (int round = 0; round < 40 && !data.empty(); ++round) {
            const std::size_t from = std::uniform_int_distribution<std::size_t>(0, data.size() - 1)(random);
            const std::size_t count = std::min<std::size_t>(data.size() - from, 1 + (random() % 300));
            data.erase(data.begin() + static_cast<std::ptrdiff_t>(from),
                       data.begin() + static_cast<std::ptrdiff_t>(from + count));
            l->ReloadData(false);
            harness.Step();  // the view pulls shrunk content back and reports the move
            ASSERT_TRUE(Consistent(l, data, 200, 20)) << layout.name << " round " << round << ", " << data.size() << " rows";
            ScrollTo(l, std::uniform_real_distribution<float>(0, 1)(random));
            ASSERT_TRUE(Consistent(l, data, 200, 20)) << layout.name << " round " << round << " scrolled";
        }
        // Cut to a few rows while scrolled to the far end: back at the start, the spares inactive.
        ScrollTo(l, Vertical(l) != layout.reverse ? 0.0f : 1.0f);
        data.resize(std::min<std::size_t>(data.size(), 2));
        l->ReloadData(false);
        harness.Step();
        ASSERT_TRUE(Consistent(l, data, 200, 20)) << layout.name << " two rows left";
        data.clear();
        l->ReloadData(false);
        harness.Step();
        for (const auto& c : l->cells()) EXPECT_FALSE(c->gameObject()->activeSelf()) << layout.name;
        EXPECT_LE(l->cells().size(), most) << layout.name << ": removals made cells";
        DestroyImmediate(l->gameObject());
    }
}

TEST_F(ReuseScrollerTest, NewDataReturnsToTheFirstRowAndAReloadWithoutResetKeepsThePosition) {
    RowList* l = Make(kLayouts[0]);
    l->SetCellData(Rows(500));
    ScrollTo(l, 0.5f);
    const float middle = Scrolled(l);
    ASSERT_GT(middle, 1000);
    // Rows changed in place: the same position, the new ids.
    for (Row& r : l->CellData()) r.id += 1000;
    l->ReloadData(false);
    EXPECT_FLOAT_EQ(Scrolled(l), middle);
    EXPECT_TRUE(Consistent(l, l->CellData(), 200, 20));
    auto* head = dynamic_cast<RowCell*>(l->cells().front().get());
    EXPECT_EQ(head->shown, 1000 + head->dataIndex);
    // New data: back at the top with row 0 in the first cell.
    l->SetCellData(Rows(300, 50));
    EXPECT_FLOAT_EQ(Scrolled(l), 0);
    head = dynamic_cast<RowCell*>(l->cells().front().get());
    EXPECT_EQ(head->dataIndex, 0);
    EXPECT_EQ(head->shown, 50);
    EXPECT_TRUE(Consistent(l, l->CellData(), 200, 20));
}

TEST_F(ReuseScrollerTest, JumpToPutsTheRowAtTheStartOfTheView) {
    for (const Layout& layout : kLayouts) {
        RowList* l = Make(layout, 200, 20, {0, 0, 0, 0});
        l->SetCellData(Rows(10000));
        for (int row : {0, 1, 4999, 9000, 9999}) {
            l->JumpTo(row);
            l->scrollRect()->onValueChanged().Raise(l->scrollRect()->normalizedPosition());
            ASSERT_TRUE(Consistent(l, l->CellData(), 200, 20)) << layout.name << " row " << row;
            const float hidden = Along(l, l->content()->size()) - (Vertical(l) ? kViewH : kViewW);
            EXPECT_NEAR(Scrolled(l), std::min(row * 220.0f, hidden), 0.5f) << layout.name << " row " << row;
        }
        DestroyImmediate(l->gameObject());
    }
}

TEST_F(ReuseScrollerTest, AReversedVerticalListStartsAtTheBottomWithRowZeroAndGrowsUpwards) {
    RowList* l = Make(kLayouts[1], 200, 20, {0, 0, 0, 30});
    l->SetCellData(Rows(50));
    auto it = l->cells().begin();
    auto* first = dynamic_cast<RowCell*>(it->get());
    auto* second = dynamic_cast<RowCell*>((++it)->get());
    EXPECT_EQ(first->shown, 0);
    EXPECT_FLOAT_EQ(first->Bottom(), 30);  // the bottom margin, above the content's bottom edge
    EXPECT_FLOAT_EQ(second->Bottom(), first->Top() + 20);
    EXPECT_NEAR(l->scrollRect()->verticalNormalizedPosition(), 0, 1e-4f);
}

TEST_F(ReuseScrollerTest, AnEmptyListShowsNoRowAndACellOfNoExtentDoesNotHangTheFill) {
    RowList* empty = Make(kLayouts[0]);
    empty->SetCellData({});
    ASSERT_FALSE(empty->cells().empty());
    for (const auto& c : empty->cells()) EXPECT_FALSE(c->gameObject()->activeSelf());
    DestroyImmediate(empty->gameObject());

    RowList* flat = Make(kLayouts[0], 0, 0);
    EXPECT_TRUE(harness.LoggedError("must be positive"));
    flat->SetCellData(Rows(10));
    EXPECT_LE(flat->cells().size(), 1u);
}

}  // namespace
}  // namespace mw::test
