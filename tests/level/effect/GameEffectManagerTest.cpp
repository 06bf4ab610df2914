// The effects layer on the fake clock: its pools (initial counts, growth to the peak, oldest first,
// a second hide), missing templates, and each effect's end at its time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../LevelFixture.h"
#include "data/GameConfig.h"
#include "level/effect/GameEffectManager.h"
#include "platform/anim/Animator.h"

namespace mw::test {
namespace {

using Special = Block::E_Special;

// Drives the effect manager on stepped game time. Each test asks the manager for an effect, steps
// frames through SecondsUntil or Wait, then reads the pool sizes, the callbacks or the effect
// itself. An effect leaves its pool's queue when it is requested and joins it again when it hides,
// so a pool back at its full count is the sign that an effect has ended. Tests that need a board
// open level 1 first and wait until it takes input.
class GameEffects : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        effects = GameEffectManager::TryGet();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use this pointer
        // without checking it again.
        ASSERT_NE(effects, nullptr);
    }

    // Steps frames until done() holds; the game time it took, or -1 past the budget.
    double SecondsUntil(const std::function<bool()>& done, double budget = 5.0) {
        // The condition is tested before each step, so one that already holds gives 0 with no
        // frame run. The extra test after the loop covers the last step. The -1 for a spent budget
        // lies outside the tolerance of each expected time, so a timeout fails the caller's
        // comparison.
        double t = 0;
        while (t < budget) {
            if (done()) return t;
            harness.Step(1);
            t += harness.defaultDelta();
        }
        return done() ? t : -1;
    }

    // The effect of a kind that is showing now (the last one under the manager).
    template <class T>
    T* Shown() {
        // Finished copies stay under the manager while hidden, so finding the component is not
        // enough and IsShowSelf has to filter them. If several are showing the last child wins,
        // and with none the result is null.
        T* found = nullptr;
        GameObject* home = effects->gameObject();
        for (std::size_t i = 0; i < home->childCount(); ++i)
            if (auto* e = home->GetChild(i)->GetComponent<T>(); e && e->IsShowSelf()) found = e;
        return found;
    }

    // The time checks allow two of these, about 0.033 s, because an end can only be seen on a
    // frame boundary.
    static constexpr double kFrame = 1.0 / 60.0;
    GameEffectManager* effects = nullptr;
};

TEST_F(GameEffects, PoolsStartWithTheirCountsAndTheTwoSingleEffectsHidden) {
    EXPECT_EQ(effects->_queueBlockPool.size(), 64u);
    EXPECT_EQ(effects->_queueSpecialLinePool.size(), 4u);
    EXPECT_EQ(effects->_queueSpecialRangePool.size(), 4u);
    EXPECT_EQ(effects->_queueCreateSpecialPool.size(), 4u);
    EXPECT_EQ(effects->_queueCollectPool.size(), 8u);
    EXPECT_EQ(effects->_queueHintPool.size(), 8u);
    // These three pools start empty, so their first request has to make a copy from the template.
    // The pools above can serve their first requests from stock.
    EXPECT_EQ(effects->_queueGoodsPool.size(), 0u);
    EXPECT_EQ(effects->_queueSpecialColorPool.size(), 0u);
    EXPECT_EQ(effects->_queueShufflePool.size(), 0u);
    ASSERT_NE(effects->warning(), nullptr);
    ASSERT_NE(effects->changePlaceTargeted(), nullptr);
    EXPECT_FALSE(effects->IsShowWarning());
    EXPECT_FALSE(effects->changePlaceTargeted()->IsShowSelf());
    EXPECT_EQ(harness.errorCount(), 0u);
}

TEST_F(GameEffects, APoolGrowsToThePeakAndHandsOutTheOldestFirst) {
    // 70 flights at once: 6 more copies than the pool holds.
    for (int i = 0; i < 70; ++i) effects->ShowCreateSpecial(i % 5, E_MapData::NONE, Vector3{0, 0, 0}, Vector3{100, 0, 0});
    // size() counts only the copies waiting in the queue, while made counts the copies ever
    // created, waiting or in flight. With 64 at the start and 70 requests, nothing waits and 64 +
    // 6 = 70 exist.
    EXPECT_EQ(effects->_queueBlockPool.size(), 0u);
    EXPECT_EQ(effects->_queueBlockPool.made, 70u);
    Wait(0.5);
    // A straight flight lasts 0.4 s, so after 0.5 s all 70 are back. The six extra copies stay in
    // the pool and are not destroyed.
    EXPECT_EQ(effects->_queueBlockPool.size(), 70u);
    EXPECT_EQ(effects->_queueBlockPool.made, 70u);

    // Ten hints on eight markers, all hidden in the order shown: the next hint takes the first.
    for (int i = 0; i < 10; ++i) effects->ShowHint(Vector3{static_cast<float>(i) * 100, 0, 0});
    ASSERT_EQ(effects->listHint().size(), 10u);
    // The raw pointers are saved before HideHint, because that call empties the list and the order
    // of showing would be lost with it.
    std::vector<GameEffectHint*> shown;
    for (const auto& r : effects->listHint()) shown.push_back(r.get());
    effects->HideHint();
    EXPECT_TRUE(effects->listHint().empty());
    EXPECT_EQ(effects->_queueHintPool.size(), 10u);
    for (int i = 0; i < 3; ++i) {
        effects->ShowHint(Vector3{0, 0, 0});
        // The queue now runs from shown[0] to shown[9], so three requests must give shown[0],
        // shown[1] and shown[2]. Handing out the newest first would give shown[9] here.
        EXPECT_EQ(effects->listHint().back().get(), shown[static_cast<size_t>(i)]) << "hint " << i;
    }
    EXPECT_EQ(effects->_queueHintPool.made, 10u);
}

TEST_F(GameEffects, AnEffectHiddenTwiceGoesBackOnce) {
    effects->ShowHint(Vector3{0, 0, 0});
    GameEffectHint* hint = effects->listHint().front().get();
    // Hide is called on the marker itself and not through the manager, so the marker has to know
    // on its own that it is already back. A second queue entry would make the size 9 and let two
    // later requests share one marker.
    hint->Hide();
    hint->Hide();
    EXPECT_EQ(effects->_queueHintPool.size(), 8u);
    // The bulk hide after a stray hide does not queue it again either.
    effects->HideHint();
    effects->HideHint();
    EXPECT_EQ(effects->_queueHintPool.size(), 8u);
    // Eight requests get eight different markers.
    for (int i = 0; i < 8; ++i) effects->ShowHint(Vector3{static_cast<float>(i), 0, 0});
    std::vector<GameEffectHint*> got;
    for (const auto& r : effects->listHint()) got.push_back(r.get());
    std::sort(got.begin(), got.end());
    // Sorting puts equal pointers side by side, so std::unique returns the end only if no marker
    // was handed out twice.
    EXPECT_EQ(std::unique(got.begin(), got.end()), got.end());
    // Eight requests were met from the eight starting markers. A marker lost by the repeated hides
    // would have forced a ninth to be made.
    EXPECT_EQ(effects->_queueHintPool.made, 8u);
}

TEST_F(GameEffects, AMissingTemplateIsLoggedOnceAndItsRequestsSkipped) {
    // The shuffle pool starts empty, so the changed name is looked up at the first request. A pool
    // with copies in stock would serve them and never reach the template.
    effects->templateShuffle = "NoSuchTemplate";
    effects->templateGoods = "";
    effects->ShowShuffle();
    effects->ShowShuffle();
    // Two requests failed but only one error is logged, so a missing template does not fill the
    // log when its effect is asked for again and again.
    EXPECT_EQ(harness.CountLogged(log::Level::Error), 1u);
    EXPECT_TRUE(harness.LoggedError("NoSuchTemplate"));
    EXPECT_EQ(effects->_queueShufflePool.made, 0u);

    // Whoever waits for a landing is not left waiting.
    int arrived = 0;
    effects->ShowGoods(TopGoodsUI::E_Type::COIN, Vector2{0, 0}, Vector3{0, 500, 0}, [&] { ++arrived; });
    // No frame has been stepped since the request, so the callback ran inside ShowGoods itself.
    EXPECT_EQ(arrived, 1);

    // A colour combination's copy lands at once when the block copies cannot be made.
    effects->templateBlock = "AlsoMissing";
    // Takes all the waiting block copies so that the next request must use the missing template.
    // The loop stops at size 0, before GetGameEffectAtPool would have to make one.
    std::vector<GameEffectBlock*> taken;
    while (effects->_queueBlockPool.size() > 0) taken.push_back(effects->GetGameEffectAtPool(effects->_queueBlockPool, effects->templateBlock));
    int landed = 0;
    effects->ShowBlockSpecialColorCombine(1, Special::RANGE, Vector2{0, 0}, Vector3{100, 0, 0},
                                          [&](Block*, Special kind) {
                                              ++landed;
                                              EXPECT_EQ(kind, Special::RANGE);
                                          },
                                          nullptr, 0);
    // Checked without stepping a frame: the landing is reported during the call, once, and with
    // the kind that was requested.
    EXPECT_EQ(landed, 1);
    EXPECT_TRUE(harness.LoggedError("AlsoMissing"));
    // The drained copies are hidden so that they go back to their pool before the test ends.
    for (GameEffectBlock* b : taken) b->Hide();
}

// Each kind ends (hidden, back in its pool) at its time.
TEST_F(GameEffects, EachEffectEndsAtItsTime) {
    // One row of the table: start makes the request, ended tells when the effect is back in its
    // pool, and seconds is the expected game time between the two.
    struct Case {
        const char* name;
        std::function<void()> start;
        std::function<bool()> ended;
        double seconds;
    };
    // Builds the end condition for a pool. It keeps a reference to the pool, so each call reads
    // the current size, and the generic parameter lets one lambda serve pools of different effect
    // types.
    auto inPool = [](auto& pool, size_t n) { return [&pool, n] { return pool.size() == n; }; };
    const Vector3 at{0, 0, 0};
    const Vector3 far{300, 200, 0};
    // For a pool with starting copies the awaited size is that starting count, such as 64 or 4.
    // For a pool filled on demand it is 1, the single copy made by this request. The lambdas call
    // GetBlock only when the case starts, so the table can be built before the level is open.
    std::vector<Case> cases = {
        {"straight copy", [&] { effects->ShowCreateSpecial(2, E_MapData::NONE, at, far); }, inPool(effects->_queueBlockPool, 64), 0.4},
        {"mix copy", [&] { effects->ShowSpecialMix(2, E_MapData::NONE, Special::LINE_WIDTH, at, far); }, inPool(effects->_queueBlockPool, 64), 0.4},
        {"colour copy", [&] { effects->ShowBlockSpecialColor(2, E_MapData::NONE, board->GetBlock(0, 0), far, -0.1f); },
         inPool(effects->_queueBlockPool, 64), 1.0},
        {"line", [&] { effects->ShowSpecialLine(at, Special::LINE_WIDTH, 1); }, inPool(effects->_queueSpecialLinePool, 4), 1.0},
        {"range", [&] { effects->ShowSpecialRange(at); }, inPool(effects->_queueSpecialRangePool, 4), 0.6},
        {"range and line", [&] { effects->ShowSpecialRangexLine(at, true); }, inPool(effects->_queueSpecialRangexLinePool, 1), 1.16},
        {"range and range", [&] { effects->ShowSpecialRangexRange(at); }, inPool(effects->_queueSpecialRangexRangePool, 1), 1.0},
        {"colour and colour", [&] { effects->ShowBlockSpecialColorXColor(at); }, inPool(effects->_queueSpecialColorPool, 1), 1.8},
        {"shuffle", [&] { effects->ShowShuffle(); }, inPool(effects->_queueShufflePool, 1), 1.0},
        {"create burst", [&] { effects->ShowCreateSpecial(board->GetBlock(0, 0)->transform(), at); },
         inPool(effects->_queueCreateSpecialPool, 4), 0.6},
        {"matching bomb", [&] { effects->MatchingBomb(at); }, inPool(effects->_queueMatchingBombPool, 1), 0.5},
        {"collect burst", [&] { effects->ShowCollect(at); }, inPool(effects->_queueCollectPool, 8), 0.45},
    };
    game->SetGameMode(Game::E_GameMode::LEVEL);
    game->Show(1, Game::E_GameMode::LEVEL);
    ASSERT_TRUE(WaitForInput());
    // The colour copy and the create burst both start from this block, so the test stops here if
    // the cell is empty.
    ASSERT_NE(board->GetBlock(0, 0), nullptr);
    // What the level start logged is not the effects'.
    harness.ClearLog();
    for (Case& c : cases) {
        c.start();
        // Proves that the request really took a copy out. Otherwise an effect that never started
        // would look finished after 0 s.
        ASSERT_FALSE(c.ended()) << c.name;
        const double t = SecondsUntil(c.ended);
        // For the 0.4 s copy this accepts about 0.367 to 0.433 s. The 1e-6 absorbs the rounding
        // from adding up frame times. Each case ends with its pool full again, which the next case
        // on the same pool relies on.
        EXPECT_NEAR(t, c.seconds, 2 * kFrame + 1e-6) << c.name;
    }
    EXPECT_EQ(harness.errorCount(), 0u);
}

TEST_F(GameEffects, TheBlenderStaysUntilEndColorThenEndsWithItsState) {
    const int32_t id = effects->ShowSpecialColor(Vector3{0, 0, 0}, 3);
    ASSERT_GT(id, 0);
    // The id is the handle for a running blender: specialColor finds the effect by it, and
    // EndColor ends it by it.
    GameEffectSpecialColor* blender = effects->specialColor(id);
    ASSERT_NE(blender, nullptr);
    const auto& c = GameConfig::blockColorList[3];
    EXPECT_EQ(blender->srPartTurn->color(), render::Color(c.r, c.g, c.b, c.a));
    // Three seconds is far longer than the 0.4 s ending, so a blender that ended by itself would
    // be gone by now.
    Wait(3.0);
    EXPECT_TRUE(blender->IsShowSelf());
    effects->EndColor(id);
    effects->EndColor(id);  // a second end changes nothing
    // The time runs from the EndColor calls, as no frame is stepped between them and this wait. A
    // second call that restarted or doubled the ending would show up here or in the pool size
    // below.
    EXPECT_NEAR(SecondsUntil([&] { return blender->isInPool(); }), 0.4, 2 * kFrame);
    EXPECT_EQ(effects->_queueSpecialColorPool.size(), 1u);
    // Reused with no colour, it keeps the tint of its last use.
    const int32_t again = effects->ShowSpecialColor(Vector3{0, 0, 0}, -1);
    // The pool held exactly one copy, so the new request must get the same object. That is what
    // makes the check of the leftover tint meaningful.
    EXPECT_EQ(effects->specialColor(again), blender);
    EXPECT_EQ(blender->srPartTurn->color(), render::Color(c.r, c.g, c.b, c.a));
}

TEST_F(GameEffects, AVerticalKnifeFadesAfterItsLinesDelay) {
    for (int32_t lines : {1, 3, 8}) {
        effects->ShowSpecialLine(Vector3{0, 0, 0}, Special::LINE_HEIGHT, lines);
        // The previous round waited until its line was back in the pool, so the only line showing
        // is the one just requested.
        GameEffectSpecialLine* line = Shown<GameEffectSpecialLine>();
        ASSERT_NE(line, nullptr);
        // The layer index is used in each state query below, so a controller without that layer
        // stops the test here.
        ASSERT_GE(line->alphaLayerIndex(), 0);
        // The fade has no callback, so its start is found by polling the animator layer until the
        // fade state is the current one.
        const double t = SecondsUntil([&] {
            return line->animator->GetCurrentAnimatorStateInfo(line->alphaLayerIndex()).name == "gameEffectSpecialLineAlpha";
        });
        EXPECT_NEAR(t, GameEffectSpecialLine::AlphaDelay(lines), 2 * kFrame) << lines;
        // Each line after the first adds 0.07 s: one line gives 0.35 s, three give 0.49 s and
        // eight give 0.84 s.
        EXPECT_NEAR(GameEffectSpecialLine::AlphaDelay(lines), 0.35 + 0.07 * (lines - 1), 1e-5);
        Wait(1.0);
        EXPECT_TRUE(line->isInPool());
    }
    // Any other kind is refused with the log and the effect goes straight back.
    harness.ClearLog();
    effects->ShowSpecialLine(Vector3{0, 0, 0}, Special::RANGE, 1);
    EXPECT_TRUE(harness.LoggedError(GameEffectSpecialLine::kKindError));
    // Checked in the same frame as the request, so the refused effect is returned during the call
    // and not after an animation.
    EXPECT_EQ(effects->_queueSpecialLinePool.size(), 4u);
}

TEST_F(GameEffects, AColourCombinationCopyCallsBackOnceOnArrival) {
    game->Show(1, Game::E_GameMode::LEVEL);
    ASSERT_TRUE(WaitForInput());
    // The target block is also handed to the effect, which passes it back through the callback.
    Block* around = board->GetBlock(1, 1);
    ASSERT_NE(around, nullptr);
    int calls = 0;
    Block* got = nullptr;
    effects->ShowBlockSpecialColorCombine(2, Special::LINE_HEIGHT, Vector2{0, 0}, around->GetPosition(),
                                          [&](Block* b, Special kind) {
                                              ++calls;
                                              got = b;
                                              EXPECT_EQ(kind, Special::LINE_HEIGHT);
                                          },
                                          around, -0.1f);
    GameEffectBlock* copy = Shown<GameEffectBlock>();
    ASSERT_NE(copy, nullptr);
    // The curved flight: start, (middle x, the higher y) and the target, at depth nZ + 100.
    ASSERT_EQ(copy->path().size(), 3u);
    const Vector3 to = around->GetPosition();
    // The start is at (0, 0), so the middle x is half the target's x, and the higher y is the
    // larger of 0 and the target's y.
    EXPECT_FLOAT_EQ(copy->path()[1].x, to.x * 0.5f);
    EXPECT_FLOAT_EQ(copy->path()[1].y, std::max(0.0f, to.y));
    // The depth offset passed in is -0.1, and -0.1 + 100 = 99.9.
    EXPECT_FLOAT_EQ(copy->path()[2].z, 99.9f);
    Wait(0.9);
    // At 0.9 s the copy must still be flying. The next wait then finds the landing about 0.1 s
    // later, which puts the whole flight at 1.0 s.
    EXPECT_EQ(calls, 0);
    const double t = SecondsUntil([&] { return calls > 0; });
    EXPECT_NEAR(t, 0.1, 2 * kFrame);
    EXPECT_EQ(got, around);
    EXPECT_TRUE(copy->isInPool());
    Vector3 end = copy->transform()->position();
    EXPECT_NEAR(end.x, to.x, 0.01);
    EXPECT_NEAR(end.y, to.y, 0.01);
    // The same copy reused for a plain flight never calls the old callback.
    while (effects->_queueBlockPool.queue.front().get() != copy) {
        GameEffectBlock* other = effects->GetGameEffectAtPool(effects->_queueBlockPool, effects->templateBlock);
        other->Hide();
    }
    effects->ShowBlockSpecialColor(1, E_MapData::NONE, around, Vector3{0, 0, 0}, 0);
    Wait(1.2);
    // The 1.2 s wait outlasts the second flight of 1.0 s, so a callback left over from the first
    // use would have raised the count to 2.
    EXPECT_EQ(calls, 1);
}

TEST_F(GameEffects, AGoalPieceArrivesAfterItsDelayAndFlight) {
    int arrived = 0;
    effects->ShowCollectSprite(Vector3{-200, -300, 0}, Vector3{-100, 450, 0}, E_MapData::BASE_BLOCKS_OBSTACLE_DETERGENT_CONTAINER_1,
                               E_MapData::BASE_BLOCKS_OBSTACLE_DETERGENT_CONTAINER_1, 0.0f, [&] { ++arrived; });
    // With no delay the piece leaves the pool during the call, so 8 becomes 7 at once.
    EXPECT_EQ(effects->_queueCollectPool.size(), 7u);
    EXPECT_NEAR(SecondsUntil([&] { return arrived > 0; }), 1.0, 2 * kFrame);
    EXPECT_EQ(arrived, 1);
    Wait(1.0);
    // Arrival and return are separate moments. The callback comes at the landing, and the extra
    // second gives the effect time to finish and go back without calling again.
    EXPECT_EQ(effects->_queueCollectPool.size(), 8u);
    EXPECT_EQ(arrived, 1);

    // With a delay the piece shows only after it.
    effects->ShowCollectSprite(Vector3{0, 0, 0}, Vector3{-100, 450, 0}, E_MapData::BASE_BLOCKS_OBSTACLE_DETERGENT_CONTAINER_1,
                               E_MapData::BASE_BLOCKS_OBSTACLE_DETERGENT_CONTAINER_1, 1.0f, [&] { ++arrived; });
    EXPECT_EQ(effects->_queueCollectPool.size(), 8u);
    // A delayed piece is taken from the pool only when its delay is over, so the size stays at 8
    // for one second. The next wait starts from that moment, so the landing comes about 2 s after
    // the request.
    EXPECT_NEAR(SecondsUntil([&] { return effects->_queueCollectPool.size() == 7u; }), 1.0, 2 * kFrame);
    EXPECT_NEAR(SecondsUntil([&] { return arrived == 2; }), 1.0, 2 * kFrame);
}

TEST_F(GameEffects, TheGoodsFlightShowsItsIconAndCallsBackOnArrival) {
    // The flags say which icon must be active for the type. ETC has none of the three, yet it
    // still flies and calls back.
    struct Case {
        TopGoodsUI::E_Type type;
        bool coin, credit, heart;
    };
    const Case cases[] = {{TopGoodsUI::E_Type::COIN, true, false, false},
                          {TopGoodsUI::E_Type::CREDIT_CARD, false, true, false},
                          {TopGoodsUI::E_Type::HEART, false, false, true},
                          {TopGoodsUI::E_Type::ETC, false, false, false}};
    for (const Case& c : cases) {
        int arrived = 0;
        effects->ShowGoods(c.type, Vector2{-100, -200}, Vector3{200, 600, 0}, [&] { ++arrived; });
        GameEffectGoods* goods = Shown<GameEffectGoods>();
        ASSERT_NE(goods, nullptr);
        EXPECT_EQ(goods->goCoin->activeSelf(), c.coin);
        EXPECT_EQ(goods->goCreditCard->activeSelf(), c.credit);
        EXPECT_EQ(goods->goHeart->activeSelf(), c.heart);
        EXPECT_TRUE(goods->goGoodsFly->activeSelf());
        ASSERT_EQ(goods->path().size(), 3u);
        // The middle x is halfway between -100 and 200, which is 50. The middle y is -270, 70
        // below the start's -200, so the icon first dips and then rises to 600.
        EXPECT_FLOAT_EQ(goods->path()[1].x, 50.0f);
        EXPECT_FLOAT_EQ(goods->path()[1].y, -270.0f);
        EXPECT_NEAR(SecondsUntil([&] { return arrived > 0; }), 1.0, 2 * kFrame);
        // At the landing the flying part is switched off and the arrival particles are switched
        // on. The effect itself is still out of its pool until those have played.
        EXPECT_FALSE(goods->goGoodsFly->activeSelf());
        EXPECT_TRUE(goods->psGoodsArrive->gameObject()->activeSelf());
        Wait(0.6);
        EXPECT_TRUE(goods->isInPool());
        EXPECT_EQ(arrived, 1);
    }
    // One icon at a time reuses one effect.
    EXPECT_EQ(effects->_queueGoodsPool.made, 1u);
}

TEST_F(GameEffects, TheHurryWarningFollowsTheLimitAndIgnoresTheBonus) {
    game->Show(1, Game::E_GameMode::LEVEL);
    ASSERT_TRUE(WaitForInput());
    const bool moves = board->services().limit->IsMoveMission();
    effects->ShowWarning(true);
    EXPECT_TRUE(effects->IsShowWarning());
    GameEffectWarning* w = effects->warning();
    // The limit of the level decides which sign shows: the moves sign or the time sign, never
    // both.
    EXPECT_EQ(w->move->gameObject()->activeSelf(), moves);
    EXPECT_EQ(w->time->gameObject()->activeSelf(), !moves);
    EXPECT_EQ(w->animator->GetCurrentAnimatorStateInfo().name, "cartoonline_ani");

    // Both bonus states are tried with the request that would change something: a hide while the
    // warning shows, and a show while it is hidden. Only the request made in PLAYING takes effect.
    board->SetGameState(Board::E_GameState::BONUS_START);
    effects->ShowWarning(false);
    EXPECT_TRUE(effects->IsShowWarning());
    board->SetGameState(Board::E_GameState::PLAYING);
    effects->ShowWarning(false);
    EXPECT_FALSE(effects->IsShowWarning());
    board->SetGameState(Board::E_GameState::BONUS_END);
    effects->ShowWarning(true);
    EXPECT_FALSE(effects->IsShowWarning());
}

TEST_F(GameEffects, TheSwapMarkerPicksTwoBlocks) {
    game->Show(1, Game::E_GameMode::LEVEL);
    ASSERT_TRUE(WaitForInput());
    Block* a = board->GetBlock(0, 0);
    Block* b = board->GetBlock(1, 0);
    ASSERT_TRUE(a && b);
    GameEffectChangePlace* marker = effects->changePlaceTargeted();
    // The result tells the caller whether to swap. A first tap only selects, so it returns false
    // and puts the marker on the block.
    EXPECT_FALSE(effects->ShowChangePlaceTargeted(a));
    EXPECT_TRUE(marker->IsShowSelf());
    EXPECT_EQ(marker->transform()->position(), a->GetPosition());
    EXPECT_FALSE(effects->ShowChangePlaceTargeted(a));  // tapped again: nothing selected
    EXPECT_FALSE(marker->IsShowSelf());
    // The second tap cleared the selection, so a has to be selected again before b can complete a
    // pair.
    EXPECT_FALSE(effects->ShowChangePlaceTargeted(a));
    EXPECT_TRUE(effects->ShowChangePlaceTargeted(b));  // the swap goes ahead between a and b
    EXPECT_FALSE(marker->IsShowSelf());
    // After the swap the marker is hidden but still names a, so the caller can read the first
    // block of the pair. IsSame answers false for it, so a no longer counts as selected.
    EXPECT_EQ(marker->block(), a);
    EXPECT_FALSE(marker->IsSame(a));
}

}  // namespace
}  // namespace mw::test

namespace mw::test {
namespace {

// Opens level 1 in SetUp, because its tests measure effects against the real cells of the board or
// need its piece templates.
class GameEffectsOnBoard : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        effects = GameEffectManager::TryGet();
        ASSERT_NE(effects, nullptr);
        game->Show(1, Game::E_GameMode::LEVEL);
        ASSERT_TRUE(WaitForInput());
    }
    GameEffectManager* effects = nullptr;
};

TEST_F(GameEffectsOnBoard, AKnifeGrowsAlongItsWholeLine) {
    const Vector3 first = board->GetBoardPosition(0, 0);
    const Vector3 last = board->GetBoardPosition(board->sizeRow() - 1, board->sizeColumn() - 1);
    // The knife starts at index 1 of the row and not in the middle, so a knife that grew around
    // its own cell would miss the centre checked below.
    effects->ShowSpecialLine(board->GetBoardPosition(0, 1), Block::E_Special::LINE_WIDTH, board->sizeColumn() - 1);
    GameEffectSpecialLine* line = nullptr;
    GameObject* home = effects->gameObject();
    for (std::size_t i = 0; i < home->childCount(); ++i)
        if (auto* l = home->GetChild(i)->GetComponent<GameEffectSpecialLine>(); l && l->IsShowSelf()) line = l;
    ASSERT_NE(line, nullptr);
    Wait(0.4);
    Transform* knife = line->goHorizontal->transform();
    const float cell = static_cast<float>(GameConfig::blockSizeX);
    // The scale is counted in cells. The distance between the first and last centres is one cell
    // short of the row's length, hence the + 1: seven cells have centres six cells apart, and 6 +
    // 1 = 7.
    EXPECT_NEAR(knife->localScale().x, (last.x - first.x) / cell + 1, 1e-3);
    // Centred on the row, wherever on it the special stood.
    EXPECT_NEAR(knife->position().x, (first.x + last.x) * 0.5f, 1e-3);
    EXPECT_FALSE(line->goVertical->activeSelf());
}

TEST_F(GameEffectsOnBoard, ABottleSpurtsBeforeItGoesBackAndGoesBackOnce) {
    effects->ShowDetergentContainer(Vector3{0, 0, 0});
    effects->ShowDetergentContainer(Vector3{100, 0, 0});
    ASSERT_EQ(effects->listDetergentContainer().size(), 2u);
    GameEffectDetergentContainer* bottle = effects->listDetergentContainer().front().get();
    ASSERT_NE(bottle->bottle(), nullptr) << "the bottle piece comes from the board's piece templates";
    effects->HideAllDetergentContainer();
    // The first call empties the list at once, although the bottles still show. The second call
    // therefore has nothing to hide and must not queue them again.
    effects->HideAllDetergentContainer();
    EXPECT_TRUE(effects->listDetergentContainer().empty());
    // Still spurting.
    EXPECT_EQ(effects->_queueDetergentContainerPool.size(), 0u);
    EXPECT_TRUE(bottle->IsShowSelf());
    Wait(2.0);
    // Two bottles were shown and two are back. A double return would give more.
    EXPECT_EQ(effects->_queueDetergentContainerPool.size(), 2u);
    EXPECT_FALSE(bottle->IsShowSelf());
    // Shown again, it reuses its piece.
    BlockDetergentContainer* piece = bottle->bottle();
    effects->ShowDetergentContainer(Vector3{0, 0, 0});
    EXPECT_EQ(effects->listDetergentContainer().front().get(), bottle);
    EXPECT_EQ(bottle->bottle(), piece);
}

}  // namespace
}  // namespace mw::test
