#pragma once
// The game's own piece templates: every row of the two piece pools' tables, one kind per code range.
namespace mw {

// Fills the tables of both piece pools with the game's kinds. With bOnlyEmpty, tables that already
// hold rows (set by a scene or a test) are kept.
void RegisterPieceTemplates(bool bOnlyEmpty = false);

}  // namespace mw
