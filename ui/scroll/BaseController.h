#pragma once
// A recycling list over a scroll view: only as many cells as cover the viewport (and activePadding
// beyond each end) exist; a cell that scrolls out at one end moves to the other and is bound to the
// next item. Generic over the item type T. A user derives a controller (on the scroll view's object,
// added after the ScrollRect) and a cell from BaseCell<T>, sets the editor fields, then hands the data
// over with SetCellData, or changes CellData() in place and calls ReloadData(false).
//
// Geometry: the content is anchored at the start edge and stretched across the axis, its pivot at its
// top left, so its anchored position along the axis is how far the list has scrolled. Cells carry the
// content's anchors and are stretched between the side margins.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Templates.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "ui/scroll/BaseCell.h"

namespace mw::ReuseScroller {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

template <class T>
class BaseController : public Component {
public:
    using Cell = BaseCell<T>;

    // Set before the object wakes (the editor's fields).
    Direction scrollDirection = Direction::Vertical;
    bool scrollReverse = false;
    std::string cellObject;  // template id of the cell; its root carries the user's BaseCell<T>
    float defaultCellSize = 200;
    float spacing = 20;
    RectOffset contentPadding;
    float activePadding = 0;

    // The normalised scroll position seen last.
    Vector2 scrollPosition{};
    // The live cells in list order, head first.
    const std::list<Ref<Cell>>& cells() const { return cells_; }

    std::vector<T>& CellData() { return cellData_; }
    // Replaces the data and reloads from the start of the list.
    void SetCellData(std::vector<T> data) {
        cellData_ = std::move(data);
        ReloadData(true);
    }

    // The extent of item `index` along the scroll axis.
    virtual float GetCellSize(int32_t /*index*/) { return defaultCellSize; }

    ui::RectTransform* viewport() const { return rectTransform_.get(); }
    ui::ScrollRect* scrollRect() const { return scrollRect_.get(); }
    ui::RectTransform* content() const { return scrollRect_ ? scrollRect_->content() : nullptr; }

    // Sizes the content to the data; with reset every cell goes and the list starts over at its first
    // item, without it the live cells are rebound in place from the head cell's index.
    void ReloadData(bool isReset) {
        ui::RectTransform* c = content();
        if (!c || !rectTransform_) return;
        RebuildEnds();
        const bool vertical = scrollDirection == Direction::Vertical;
        const float length = std::max(ends_.empty() ? 0.0f : ends_.back() + TailMargin(), ViewportExtent());
        const Vector2 size = c->sizeDelta();
        const float before = AxisExtent(c);
        c->SetSizeDelta(vertical ? Vector2{size.x, length} : Vector2{length, size.y});
        if (scrollReverse) {
            // The content's pivot is its top left, so a reversed list's start edge moved with the new
            // length: keep the view as far from the start as it was.
            const float grown = AxisExtent(c) - before;
            const Vector2 p = c->anchoredPosition();
            c->SetAnchoredPosition(vertical ? Vector2{p.x, p.y + grown} : Vector2{p.x - grown, p.y});
        }
        if (!isReset) {
            UpdateCells();
            FillCells();
            return;
        }
        for (const Ref<Cell>& cell : cells_) {
            if (Cell* p = cell.get()) {
                p->gameObject()->SetActive(false);  // gone from this frame on, destroyed at its end
                Destroy(p->gameObject());
            }
        }
        cells_.clear();
        scrollRect_->StopMovement();
        scrollRect_->SetNormalizedPosition(c->anchorMin());
        scrollRect_->onValueChanged().Raise(scrollRect_->normalizedPosition());
    }

    // Scrolls so that item `index` starts at the start of the viewport (as far as the content allows).
    void JumpTo(int32_t index) {
        ui::RectTransform* c = content();
        if (!c || ends_.empty()) return;
        index = std::clamp<int32_t>(index, 0, static_cast<int32_t>(ends_.size()) - 1);
        const float start = StartOf(index);
        const float hidden = AxisExtent(c) - ViewportExtent();
        if (hidden <= 0) return;
        float n = std::clamp(start / hidden, 0.0f, 1.0f);
        // Normalised 0 is the left (horizontal) and the bottom (vertical) of the content.
        const bool fromLow = (scrollDirection == Direction::Horizontal) != scrollReverse;
        if (!fromLow) n = 1 - n;
        scrollRect_->StopMovement();
        Vector2 p = scrollRect_->normalizedPosition();
        if (scrollDirection == Direction::Vertical) p.y = n;
        else p.x = n;
        scrollRect_->SetNormalizedPosition(p);
    }

protected:
    void Awake() override {
        rectTransform_ = ui::RectOf(gameObject());
        scrollRect_ = GetComponent<ui::ScrollRect>();
        ui::RectTransform* c = content();
        if (!c) {
            log::Error("BaseController on " + gameObject()->name() + ": no scroll view with a content");
            return;
        }
        if (!(defaultCellSize + spacing > 0)) {
            log::Error("BaseController on " + gameObject()->name() + ": cell size plus spacing must be positive");
            broken_ = true;
        }
        const bool vertical = scrollDirection == Direction::Vertical;
        if (vertical && !scrollReverse) c->SetAnchors({0, 1}, {1, 1});
        if (vertical && scrollReverse) c->SetAnchors({0, 0}, {1, 0});
        if (!vertical && !scrollReverse) c->SetAnchors({0, 0}, {0, 1});
        if (!vertical && scrollReverse) c->SetAnchors({1, 0}, {1, 1});
        c->SetPivot({0, 1});
        c->SetAnchoredPosition({0, 0});
        c->SetSizeDelta({0, 0});
        scrollRect_->SetVertical(vertical);
        scrollRect_->SetHorizontal(!vertical);
        Ref<BaseController> self(this);
        scrolled_ = scrollRect_->onValueChanged().Subscribe([self](Vector2 p) {
            if (BaseController* s = self.get()) s->OnScrolled(p);
        });
    }

    void OnScrolled(Vector2 position) {
        ReuseCells({position.x - scrollPosition.x, position.y - scrollPosition.y});
        Repair();
        FillCells();
        scrollPosition = position;
    }

    // ---- edges, as distances along the list from the content's start edge ----
    float ActiveHeadEdge() {
        ui::RectTransform* c = content();
        const Vector2 p = c->anchoredPosition();
        switch (Mode()) {
            case 0: return p.y - activePadding;
            case 1: return c->size().y - p.y - activePadding;
            case 2: return -p.x - activePadding;
            default: return c->size().x + p.x - activePadding;
        }
    }
    float ActiveTailEdge() {
        ui::RectTransform* c = content();
        const Vector2 p = c->anchoredPosition();
        const Vector2 v = rectTransform_->size();
        switch (Mode()) {
            case 0: return p.y + v.y + activePadding;
            case 1: return c->size().y - p.y + v.y + activePadding;
            case 2: return v.x - p.x + activePadding;
            default: return c->size().x + p.x + v.x + activePadding;
        }
    }
    float CellsHeadEdge() { return cells_.empty() ? HeadMargin() : StartEdge(*cells_.front()); }
    float CellsTailEdge() { return cells_.empty() ? TailMargin() : EndEdge(*cells_.back()); }

    // ---- cells ----
    Cell* CreateCell(int32_t index) {
        GameObject* go = Templates::Instantiate(cellObject, content()->gameObject());
        Cell* cell = go ? go->GetComponent<Cell>() : nullptr;
        if (!cell) {
            log::Error("BaseController: template \"" + cellObject + "\" gives no cell");
            if (go) DestroyImmediate(go);
            broken_ = true;
            return nullptr;
        }
        if (go->parent() != content()->gameObject()) go->SetParent(content()->gameObject());  // local values kept
        cell->SetAnchors(content()->anchorMin(), content()->anchorMax());
        UpdateCell(*cell, index);
        PlaceAfter(*cell, cells_.empty() ? nullptr : cells_.back().get());
        cells_.emplace_back(cell);
        return cell;
    }

    void UpdateCell(Cell& cell, int32_t index) {
        cell.dataIndex = index;
        if (index >= 0 && index < static_cast<int32_t>(cellData_.size())) {
            if (scrollDirection == Direction::Vertical) cell.SetHeight(GetCellSize(index));
            else cell.SetWidth(GetCellSize(index));
            cell.UpdateContent(cellData_[static_cast<std::size_t>(index)]);
            cell.gameObject()->SetActive(true);
        } else {
            cell.gameObject()->SetActive(false);
        }
    }

    void UpdateCells() {
        Prune();
        if (cells_.empty()) return;
        auto it = cells_.begin();
        Cell* prev = it->get();
        UpdateCell(*prev, prev->dataIndex);
        for (++it; it != cells_.end(); ++it) {
            Cell* cell = it->get();
            UpdateCell(*cell, prev->dataIndex + 1);
            PlaceAfter(*cell, prev);
            prev = cell;
        }
    }

    void FillCells() {
        if (broken_ || !content()) return;
        Prune();
        if (cells_.empty() && !CreateCell(0)) return;
        const float active = ActiveTailEdge();
        while (active >= CellsTailEdge() + spacing) {
            const float before = CellsTailEdge();
            if (cells_.size() >= kMaxCells || !CreateCell(cells_.back()->dataIndex + 1)) return;
            if (!(CellsTailEdge() > before)) {  // a cell of no extent: the loop would never end
                log::Error("BaseController: a cell of no extent; the list stops filling");
                broken_ = true;
                return;
            }
        }
    }

    void ReuseCells(Vector2 delta) {
        Prune();
        if (cells_.empty()) return;
        if (scrollReverse) delta = {-delta.x, -delta.y};
        const bool vertical = scrollDirection == Direction::Vertical;
        const float d = vertical ? -delta.y : delta.x;  // > 0: towards the end of the list
        // A cell moves only once it is clearly outside the active area: far down a long list the edges carry
        // float rounding, and a cell moved away at a tie would be made again by FillCells, growing the set.
        if (d > 0) {
            // A jump past every cell binds the chain afresh where the view is, as the one-by-one moves would.
            if (EndEdge(*cells_.back()) <= ActiveHeadEdge()) Reanchor();
            MoveHeadsBehind();
        } else if (d < 0) {
            if (StartEdge(*cells_.front()) >= ActiveTailEdge()) Reanchor();
            MoveTailsAhead();
        }
    }

    // Heads wholly before the active area go to the tail.
    void MoveHeadsBehind() {
        for (std::size_t moved = 0; moved < kMaxMoves && !cells_.empty(); ++moved) {
            const float head = ActiveHeadEdge();
            if (!(head >= CellsHeadEdge() + GetCellSize(cells_.front()->dataIndex) + Tolerance(head))) break;
            if (!MoveCellFirstToLast()) break;
        }
    }
    // Tails wholly past the active area go to the head.
    void MoveTailsAhead() {
        for (std::size_t moved = 0; moved < kMaxMoves && !cells_.empty(); ++moved) {
            const float tail = ActiveTailEdge();
            if (!(tail <= CellsTailEdge() - GetCellSize(cells_.back()->dataIndex) - Tolerance(tail))) break;
            if (!MoveCellLastToFirst()) break;
        }
    }

    // The content can move without the normalised position telling which way (rows removed under a list
    // scrolled to its end keep it at its end): close a gap at either end of the chain from the other end.
    void Repair() {
        if (cells_.empty()) return;
        const float head = ActiveHeadEdge(), tail = ActiveTailEdge();
        if (StartEdge(*cells_.front()) >= tail || EndEdge(*cells_.back()) <= head) Reanchor();
        if (CellsHeadEdge() > ActiveHeadEdge() + Tolerance(head)) MoveTailsAhead();
        if (CellsTailEdge() + spacing < ActiveTailEdge() - Tolerance(tail)) MoveHeadsBehind();
    }

    bool MoveCellFirstToLast() {
        if (cells_.size() < 2) {
            Cell* only = cells_.front().get();
            const float end = EndEdge(*only);
            UpdateCell(*only, only->dataIndex + 1);
            PlaceAt(*only, end + spacing);
            return true;
        }
        Ref<Cell> head = cells_.front();
        cells_.pop_front();
        UpdateCell(*head, cells_.back()->dataIndex + 1);
        PlaceAfter(*head, cells_.back().get());
        cells_.push_back(head);
        return true;
    }

    bool MoveCellLastToFirst() {
        if (cells_.front()->dataIndex <= -static_cast<int32_t>(kMaxCells)) return false;  // far before the data: nothing to show
        if (cells_.size() < 2) {
            Cell* only = cells_.front().get();
            const float start = StartEdge(*only);
            UpdateCell(*only, only->dataIndex - 1);
            PlaceAt(*only, start - spacing - Extent(*only));
            return true;
        }
        Ref<Cell> tail = cells_.back();
        cells_.pop_back();
        UpdateCell(*tail, cells_.front()->dataIndex - 1);
        PlaceBefore(*tail, cells_.front().get());
        cells_.push_front(tail);
        return true;
    }

private:
    static constexpr std::size_t kMaxCells = 4096;
    static constexpr std::size_t kMaxMoves = 1u << 20;
    // A few float steps at that distance from the start.
    static float Tolerance(float edge) { return 0.01f + std::abs(edge) * 1e-6f; }

    // 0 vertical, 1 vertical reversed, 2 horizontal, 3 horizontal reversed.
    int Mode() const { return (scrollDirection == Direction::Vertical ? 0 : 2) + (scrollReverse ? 1 : 0); }
    float HeadMargin() const {
        switch (Mode()) {
            case 0: return contentPadding.top;
            case 1: return contentPadding.bottom;
            case 2: return contentPadding.left;
            default: return contentPadding.right;
        }
    }
    float TailMargin() const {
        switch (Mode()) {
            case 0: return contentPadding.bottom;
            case 1: return contentPadding.top;
            case 2: return contentPadding.right;
            default: return contentPadding.left;
        }
    }
    float AxisExtent(ui::RectTransform* r) const {
        return scrollDirection == Direction::Vertical ? r->size().y : r->size().x;
    }
    float ViewportExtent() const { return AxisExtent(rectTransform_.get()); }

    float StartEdge(Cell& c) {
        switch (Mode()) {
            case 0: return -c.Top();
            case 1: return c.Bottom();
            case 2: return c.Left();
            default: return -c.Right();
        }
    }
    float EndEdge(Cell& c) {
        switch (Mode()) {
            case 0: return -c.Bottom();
            case 1: return c.Top();
            case 2: return c.Right();
            default: return -c.Left();
        }
    }
    float Extent(Cell& c) { return scrollDirection == Direction::Vertical ? c.Height() : c.Width(); }

    // Puts the cell's start edge at `start` and stretches it between the side margins.
    void PlaceAt(Cell& c, float start) {
        switch (Mode()) {
            case 0: c.SetTop(-start); break;
            case 1: c.SetBottom(start); break;
            case 2: c.SetLeft(start); break;
            default: c.SetRight(-start); break;
        }
        Stretch(c);
    }
    void PlaceAfter(Cell& c, Cell* prev) { PlaceAt(c, prev ? EndEdge(*prev) + spacing : HeadMargin()); }
    void PlaceBefore(Cell& c, Cell* next) {
        switch (Mode()) {
            case 0: c.SetBottom(next->Top() + spacing); break;
            case 1: c.SetTop(next->Bottom() - spacing); break;
            case 2: c.SetRight(next->Left() - spacing); break;
            default: c.SetLeft(next->Right() + spacing); break;
        }
        Stretch(c);
    }
    void Stretch(Cell& c) {
        if (scrollDirection == Direction::Vertical) c.SetOffsetHorizontal(contentPadding.left, contentPadding.right);
        else c.SetOffsetVertical(contentPadding.top, contentPadding.bottom);
    }

    // Where each item ends, from the content's start edge (the head margin included).
    void RebuildEnds() {
        ends_.resize(cellData_.size());
        float at = HeadMargin();
        for (std::size_t i = 0; i < cellData_.size(); ++i) {
            at += std::max(0.0f, GetCellSize(static_cast<int32_t>(i)));
            ends_[i] = at;
            at += spacing;
        }
    }
    float StartOf(int32_t index) {
        return ends_[static_cast<std::size_t>(index)] - std::max(0.0f, GetCellSize(index));
    }

    // Binds the chain in order from the first item that ends inside the active area.
    void Reanchor() {
        if (ends_.empty()) return;
        const float head = ActiveHeadEdge();
        auto at = std::upper_bound(ends_.begin(), ends_.end(), head);
        int32_t k = static_cast<int32_t>(at - ends_.begin());
        k = std::clamp<int32_t>(k, 0, static_cast<int32_t>(ends_.size()) - 1);
        Cell* prev = nullptr;
        for (const Ref<Cell>& ref : cells_) {
            Cell* cell = ref.get();
            UpdateCell(*cell, prev ? prev->dataIndex + 1 : k);
            if (prev) PlaceAfter(*cell, prev);
            else PlaceAt(*cell, StartOf(k));
            prev = cell;
        }
    }

    // Cells whose objects went by other means leave the chain.
    void Prune() {
        cells_.remove_if([](const Ref<Cell>& c) { return !c || c->gameObject()->isBeingDestroyed(); });
    }

    Ref<ui::RectTransform> rectTransform_;
    Ref<ui::ScrollRect> scrollRect_;
    Subscription scrolled_;
    std::list<Ref<Cell>> cells_;
    std::vector<T> cellData_;
    std::vector<float> ends_;
    bool broken_ = false;
};

}  // namespace mw::ReuseScroller
