#pragma once
// The piece kinds that stand on a block: obstacles in the place of a food (5001-5999), the bring-down
// item (6001-6999) and the two layered covers over a food (8001-8020). The block gives each its
// behaviour flags by family; a hit is one Resolve, true when the piece is finished.
#include <cstdint>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

#include "board/ChildBase.h"
#include "platform/engine/Routine.h"
#include "platform/render/Color.h"
#include "shell/sound/E_SFX.h"

namespace mw {

namespace anim {
class Animator;
class ParticleSystem;
}  // namespace anim
namespace render {
class SpriteRenderer;
}
class Block;
class Board;

// Kinds that count their layers down by lowering their code until the first code of the kind.
struct CountdownRule {
    int32_t first;                // the one-layer code
    const char* idle[3];          // idle state by layers left (1, 2, 3), none where null
    const char* match[3];         // the hit's state by layers left; [0] finishes the piece
    E_SFX stepSound;              // on a hit that only takes a layer off (NONE: silent)
    bool stepSoundOnEveryCode;    // also on codes above the listed three
    E_SFX finishSound;
};

// Shared by every piece kind: its art parts. A ChildParent, so the block kinds that need their block
// (rolling pin, matching bomb, platter) are given it.
class PieceBase : public ChildParent {
public:
    // Builds the piece's parts (sprite, animator) once, on a new piece object.
    virtual void BuildArt(const char* sprite);
    // Takes the code and shows its picture.
    void SetData(E_MapData eMapData_) override;
    anim::Animator* animator() const { return anim; }
    // The state the piece played last (for its art and for whoever watches it).
    const std::string& lastState() const { return _lastState; }

    anim::Animator* anim = nullptr;
    render::SpriteRenderer* sprite = nullptr;

protected:
    // Shows the picture of the current code (after a layer comes off, a door swings, ...).
    void ShowCodeArt();
    // Shows `picture`, or the kind's flat sprite when the content has none.
    void ShowArt(const std::string& picture);
    void PlayIdle(const char* state);
    void PlayState(const char* state);
    void PlayFinish(const char* state);
    // Plays the state and runs `done` once it has played (next frame when it cannot play).
    void PlayThen(const char* state, std::function<void()> done);
    // One countdown hit: plays and sounds as the rule says; true when it finished the piece.
    bool CountdownHit(const CountdownRule& rule);
    void CountdownIdle(const CountdownRule& rule);
    std::string _lastState;
    std::string _flatSprite;  // the kind's flat look, where a code has no picture
};

class BlockCountdown : public PieceBase {
public:
    explicit BlockCountdown(const CountdownRule& rule) : _rule(rule) {}
    void SetData(E_MapData eMapData_) override;
    bool Resolve() override;

private:
    const CountdownRule& _rule;
};

class BlockBlackVinyl : public BlockCountdown {
public:
    BlockBlackVinyl();
};
class BlockBubble : public BlockCountdown {
public:
    BlockBubble();
};
class BlockQMarkBox : public BlockCountdown {
public:
    BlockQMarkBox();
};
class BlockChocoBall : public BlockCountdown {
public:
    BlockChocoBall();
};
class BlockPopsicle : public BlockCountdown {
public:
    BlockPopsicle();
};

// Closed (5011) it ignores hits and in-level items; open (5012) one hit finishes it; every turn end
// swings its door.
class BlockRefrigerator : public PieceBase {
public:
    void SetData(E_MapData eMapData_) override;
    bool Resolve() override;
    void ExecuteSkillEndTurn(std::function<void()> onComplete) override;
    bool isOpen() const { return _eMapData == E_MapData(5012); }
};

// 5102 a pot with its sprout, 5101 an empty pot that regrows at the turn end after it was emptied.
class BlockSproutPot : public PieceBase {
public:
    void SetData(E_MapData eMapData_) override;
    bool Resolve() override;
    void ExecuteSkillEndTurn(std::function<void()> onComplete) override;
    bool waitMatch() const { return _bWaitMatch; }

private:
    bool _bWaitMatch = false;
};

// Shows a colour of the level's drop table, the next one at every turn end; only a group of its
// colour (or a hit that no group made) breaks it.
class BlockMagicBottle : public PieceBase {
public:
    void BuildArt(const char* sprite) override;
    void SetData(E_MapData eMapData_) override;
    bool Resolve() override;
    void ExecuteSkillEndTurn(std::function<void()> onComplete) override;
    int32_t orderInDrops() const { return _nOrderInDrops; }
    // The food colour index shown (-1 without a drop table).
    int32_t currentBlockType() const { return _nBlockType; }

    render::SpriteRenderer* srBlock = nullptr;
    anim::ParticleSystem* psExplode = nullptr;

private:
    void ApplyColor();
    int32_t _nOrderInDrops = 0;
    int32_t _nBlockType = -1;
    render::Color _colorCurrent = render::Color::White();
};

// Hit in play, it leaves its cell and is armed: at that turn's end it spurts one-layer bubbles onto
// the plain blocks of its 3 x 3.
class BlockDetergentContainer : public PieceBase {
public:
    void SetData(E_MapData eMapData_) override;
    bool Resolve() override;
    void ExecuteSkillEndTurn(std::function<void()> onComplete) override;
    void PlayReadyExplodeAni();
    void PlaySkillAni(std::function<void()> onComplete_);
    bool isArmed() const { return _bResolve; }

    // Armed bottles wait off the board, kept in use until their spurt; a level start frees them.
    static void ReleaseArmed();

private:
    Routine ArmRoutine();
    bool _bResolve = false;
};

// Noodle lines (5041-5050) and the plates that tie them (5051-5060, group key code - 10). Lines
// break only once every plate of their group is untied; the last untie pops the whole group.
class BlockNoodlePlate : public PieceBase {
public:
    using BlockRegistry = std::unordered_map<int32_t, std::vector<Ref<Block>>>;

    void SetData(E_MapData eMapData_) override;
    bool Resolve() override;
    bool isTiedPlate() const { return _bNoodlePlate; }
    E_MapData groupKey() const { return _noodlePlateKey; }

    static BlockRegistry& noodlePlateList();
    static BlockRegistry& noodleList();
    static void ResetRegistry();

private:
    bool _bNoodlePlate = false;
    E_MapData _noodlePlateKey = E_MapData::NONE;
};

// One hit sends it rolling to the board's edge, hitting every cell on the way, 0.15 s per cell.
class BlockRollingPin : public PieceBase {
public:
    static constexpr float SPEED = 0.15f;

    void SetData(E_MapData eMapData_) override;
    bool Resolve() override;
    // Cells the last roll has hit, in order.
    const std::vector<std::pair<int32_t, int32_t>>& rolledCells() const { return _rolled; }

private:
    Routine RollRoutine(Ref<Block> block, int32_t dx, int32_t dy, uint32_t serial);
    void OnRollPartDone(Ref<Block> block, uint32_t serial);
    std::vector<std::pair<int32_t, int32_t>> _rolled;
    int32_t _nPartsLeft = 0;  // the walk and the roll animation, both awaited
};

// A countdown of three whose last hit bursts onto its four neighbours as a special would.
class BlockMatchingBomb : public PieceBase {
public:
    void SetData(E_MapData eMapData_) override;
    bool Resolve() override;

private:
    Routine BurstRoutine(Ref<Block> block, int32_t x, int32_t y);
};

// A platter over several cells, one code per platter; the head (first cell set up) counts the hits
// of all its cells and completes on the sixth.
class BlockSixPlate : public PieceBase {
public:
    using PlateRegistry = std::unordered_map<int32_t, std::vector<Ref<BlockSixPlate>>>;

    void SetData(E_MapData eMapData_) override;
    bool Resolve() override;
    int32_t step() const { return _nStep; }
    bool isHead() const;
    // The platter's cells are all hidden once its last state has played.
    bool isComplete() const { return _bComplete; }

    static PlateRegistry& sixPlateList();
    static void ResetRegistry();

private:
    void PlayStep(int32_t nStep);
    void ShowStepArt(int32_t nStep);
    void Complete();
    int32_t _nStep = 1;
    const int32_t _nCompleteStep = 6;
    bool _bComplete = false;
};

// Permanent boxes that hand the goals one piece per hit.
class BlockBox : public PieceBase {
public:
    BlockBox(E_MapData goal, const char* idle, const char* match) : _goal(goal), _idle(idle), _match(match) {}
    void SetData(E_MapData eMapData_) override;
    bool Resolve() override;

private:
    E_MapData _goal;
    const char* _idle;
    const char* _match;
};
class BlockCitrusBox : public BlockBox {
public:
    BlockCitrusBox() : BlockBox(E_MapData(5081), "obj_orange_idle", "obj_orange_match") {}
};
class BlockCandyBox : public BlockBox {
public:
    BlockCandyBox() : BlockBox(E_MapData(5131), "obj_candy_idle", "obj_candy_match") {}
};

// Nothing removes it but landing on a goal tile, where it leaves the board and counts.
class BlockBringDown : public PieceBase {
public:
    void SetData(E_MapData eMapData_) override;
    bool Resolve() override;
    void ExecuteSkillOnFall() override;
    bool isExplode() const { return _bExplode; }

    render::SpriteRenderer* spriteBringDown() const { return sprite; }

private:
    bool _bExplode = false;
};

// Empties the noodle and platter registries and frees armed bottles: a level start, so that none of
// them ever holds a block or piece of an earlier level.
void ResetBlockPieceRegistries();

}  // namespace mw
