#pragma once
// The two piece pools. Each keeps every piece made, per exact map code, and hands out the first free
// one; a new piece is built from the template row whose code range covers the code. Template rows are
// filled by whoever sets up the pool's scene object (the level scene's builder, tests).
#include <cstdint>
#include <functional>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "board/ChildBase.h"
#include "board/map/E_MapData.h"
#include "shell/SingletonForSceneObject.h"

namespace mw {

// Builds a fresh piece object under `parent` and returns its piece component (null: nothing made).
using ChildTemplate = std::function<ChildBase*(GameObject* parent)>;

struct ChildObjectTemplate {
    E_MapData eMapDataMin = E_MapData::NONE;
    E_MapData eMapDataMax = E_MapData::NONE;
    ChildTemplate templatePiece;
    const std::type_info* pieceType = nullptr;  // the piece class the template builds, when known

    bool Covers(E_MapData code) const { return eMapDataMin <= code && code <= eMapDataMax; }

    // A row whose template builds a TPiece on a new object named `name`.
    template <class TPiece>
    static ChildObjectTemplate Of(E_MapData min, E_MapData max, std::string name) {
        ChildObjectTemplate row;
        row.eMapDataMin = min;
        row.eMapDataMax = max;
        row.pieceType = &typeid(TPiece);
        row.templatePiece = [name](GameObject* parent) -> ChildBase* {
            return GameObject::Create(name, parent)->AddComponent<TPiece>();
        };
        return row;
    }
};

// The first row of a table that covers the code, or nothing.
const ChildObjectTemplate* FindChildTemplate(const std::vector<ChildObjectTemplate>& table, E_MapData code);

template <class T>
class ChildObjectPoolBase : public SingletonForSceneObject<T> {
public:
    void PellmoorAwake() override {
        SingletonForSceneObject<T>::PellmoorAwake();
        _dicPool.clear();
    }

    // The template row that serves a code, or nothing.
    virtual const ChildObjectTemplate* GetChildTemplate(E_MapData eMapData_) const = 0;

    // The same row only when its template builds a TPiece.
    template <class TPiece>
    const ChildObjectTemplate* GetChildTemplate(E_MapData eMapData_) const {
        const ChildObjectTemplate* row = GetChildTemplate(eMapData_);
        return row && row->pieceType && *row->pieceType == typeid(TPiece) ? row : nullptr;
    }

    // A free piece made for exactly this code, or a new one from the code's template; nothing when no
    // template serves the code. The piece is marked in use.
    ChildBase* Get(E_MapData eMapData_) {
        std::vector<Ref<ChildBase>>& list = _dicPool[ToInt(eMapData_)];
        std::erase_if(list, [](const Ref<ChildBase>& r) { return !r; });
        for (const Ref<ChildBase>& r : list) {
            ChildBase* piece = r.get();
            if (!piece->isUse) {
                piece->isUse = true;
                return piece;
            }
        }
        const ChildObjectTemplate* row = GetChildTemplate(eMapData_);
        if (!row || !row->templatePiece) return nullptr;
        ChildBase* piece = row->templatePiece(this->gameObject());
        if (!piece) return nullptr;
        list.emplace_back(piece);
        piece->isUse = true;
        return piece;
    }

    // Only frees the piece; the caller hides it. Any pool frees any piece.
    void Release(ChildBase* child) {
        if (child) child->isUse = false;
    }

    // Pieces made so far for exactly this code.
    size_t CountMade(E_MapData eMapData_) const {
        auto it = _dicPool.find(ToInt(eMapData_));
        return it == _dicPool.end() ? 0 : it->second.size();
    }

protected:
    std::unordered_map<int32_t, std::vector<Ref<ChildBase>>> _dicPool;
};

// Pieces that stand on a block: layered covers 8001-8999, obstacles 5001-5999, bring-down 6001-6999.
class BlockChildObjectPool : public ChildObjectPoolBase<BlockChildObjectPool> {
public:
    const ChildObjectTemplate* GetChildTemplate(E_MapData eMapData_) const override;
    using ChildObjectPoolBase<BlockChildObjectPool>::GetChildTemplate;

    std::vector<ChildObjectTemplate> arrLayeredTemplate;
    std::vector<ChildObjectTemplate> arrBaseObstacleTemplate;
    std::vector<ChildObjectTemplate> arrBaseBringDownTemplate;
};

// Pieces of a tile: covers 3001-3999, buried objects 2001-2999, base tiles 1001-1999, deco 1-999.
class TileChildObjectPool : public ChildObjectPoolBase<TileChildObjectPool> {
public:
    const ChildObjectTemplate* GetChildTemplate(E_MapData eMapData_) const override;
    using ChildObjectPoolBase<TileChildObjectPool>::GetChildTemplate;

    std::vector<ChildObjectTemplate> arrCoverTemplate;
    std::vector<ChildObjectTemplate> arrHiddenTemplate;
    std::vector<ChildObjectTemplate> arrBaseTemplate;
    std::vector<ChildObjectTemplate> arrDecoTemplate;
};

}  // namespace mw
