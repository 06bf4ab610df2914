/*
 * Chooses the template row for a map code in two steps: the code's number band picks a table, then
 * the first row covering the code wins. The pools' Get calls this only when it has no free piece
 * for the code.
 */
#include "board/ChildObjectPool.h"

namespace mw {
namespace {

bool InBand(E_MapData code, int32_t first, int32_t last) {
    const int32_t c = ToInt(code);
    return c >= first && c <= last;
}

}  // namespace

// The pointer leads into the table itself, so it lasts only until that vector changes.
const ChildObjectTemplate* FindChildTemplate(const std::vector<ChildObjectTemplate>& table, E_MapData code) {
    for (const ChildObjectTemplate& row : table)
        if (row.Covers(code)) return &row;
    return nullptr;
}

const ChildObjectTemplate* BlockChildObjectPool::GetChildTemplate(E_MapData code) const {
    if (InBand(code, 8001, 8999)) return FindChildTemplate(arrLayeredTemplate, code);
    if (InBand(code, 6001, 6999)) return FindChildTemplate(arrBaseBringDownTemplate, code);
    // For example, 5500 searches the obstacle rows, while 6000 lies between bands and gives null.
    if (InBand(code, 5001, 5999)) return FindChildTemplate(arrBaseObstacleTemplate, code);
    return nullptr;
}

const ChildObjectTemplate* TileChildObjectPool::GetChildTemplate(E_MapData code) const {
    if (InBand(code, 3001, 3999)) return FindChildTemplate(arrCoverTemplate, code);
    if (InBand(code, 2001, 2999)) return FindChildTemplate(arrHiddenTemplate, code);
    if (InBand(code, 1001, 1999)) return FindChildTemplate(arrBaseTemplate, code);
    if (InBand(code, 1, 999)) return FindChildTemplate(arrDecoTemplate, code);
    return nullptr;
}

}  // namespace mw
