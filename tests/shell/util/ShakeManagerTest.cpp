// Screen shake: displaced steps, the restoring step, Stop, and overlapping shakes.
#include <gtest/gtest.h>

#include <cmath>

#include "shell/app/PellmoorDK.h"
#include "shell/util/ShakeManager.h"
#include "support/EngineHarness.h"

namespace mw::test {
namespace {

// Gives the tests two transforms at different rest positions, root with a z of its own, so they
// can tell a shared offset from separate ones and notice a changed z.
class ShakeTest : public EngineTest {
protected:
    void SetUp() override {
        GameObject::Create("PellmoorDK")->AddComponent<PellmoorDK>();
        shake = ShakeManager::Instance();
        root = GameObject::Create("Game")->transform();
        root->SetLocalPosition(10, 20, 5);
        panel = GameObject::Create("Goal")->transform();
        panel->SetLocalPosition(-100, 300, 0);
        // A hair more than the 0.04f the tests pass as interval (as a float about 0.039999999), so
        // each harness.Step() makes one shake step. A smaller delta would need more frames per
        // step and upset the counts below.
        harness.SetDefaultDelta(0.04);
    }
    // Leaves z out; the test that needs it compares z on its own.
    static float Distance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

    ShakeManager* shake = nullptr;
    Transform* root = nullptr;
    Transform* panel = nullptr;
};

TEST_F(ShakeTest, CountZeroWaitsOnceAndRestores) {
    shake->Regist(root);
    int done = 0;
    shake->Shake(0, 5, 0.04f, [&] { ++done; });
    EXPECT_EQ(done, 0);
    harness.Step();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(root->localPosition(), Vector3(10, 20, 5));
    EXPECT_TRUE(shake->registered().empty());
}

TEST_F(ShakeTest, CountTwoMovesAllTogetherTwiceThenRestoresAndCompletes) {
    shake->Regist(root);
    shake->Regist(panel);
    int done = 0;
    shake->Shake(2, 5, 0.04f, [&] { ++done; });
    for (int step = 0; step < 2; ++step) {
        harness.Step();
        // The offset isn't known beforehand, so it is read back from root and then demanded of
        // panel.
        const Vector3 d = root->localPosition() - Vector3(10, 20, 5);
        EXPECT_LE(Distance(root->localPosition(), {10, 20, 5}), 5.0f + 1e-4f);
        EXPECT_EQ(root->localPosition().z, 5);  // z stays
        EXPECT_EQ(panel->localPosition(), Vector3(-100 + d.x, 300 + d.y, 0));  // the same offset
        EXPECT_EQ(done, 0);
    }
    harness.Step();
    EXPECT_EQ(root->localPosition(), Vector3(10, 20, 5));
    EXPECT_EQ(panel->localPosition(), Vector3(-100, 300, 0));
    EXPECT_EQ(done, 1);
    // Further frames would show a completion that runs twice.
    harness.Step(5);
    EXPECT_EQ(done, 1);
}

TEST_F(ShakeTest, StopRestoresAtTheNextStepAndALaterShakeMovesNothingUnregistered) {
    shake->Regist(root);
    // At 0.04 s a step this count lasts 80,000 s, so only Stop can end the shake within the test.
    shake->Shake(2000000, 5, 0.04f);
    harness.Step(3);
    shake->Stop();
    harness.Step();
    EXPECT_EQ(root->localPosition(), Vector3(10, 20, 5));
    EXPECT_FALSE(shake->isShaking());
    // The stopped shake also dropped its registrations, so root stays put even in the middle of
    // this count of three.
    shake->Shake(3, 5, 0.04f);
    harness.Step(2);
    EXPECT_EQ(root->localPosition(), Vector3(10, 20, 5));
}

TEST_F(ShakeTest, OverlappingShakesWithRegistrationsAgainEndWhereEverythingWas) {
    // Two colour specials in a row: each registers the same transforms and shakes until it stops.
    int done = 0;
    shake->Regist(root);
    shake->Regist(panel);
    shake->Shake(2000000, 5, 0.04f, [&] { ++done; });
    harness.Step(3);  // displaced now
    // Without a displacement here, registering again below would prove nothing: the danger is
    // taking the displaced position for the one to restore.
    ASSERT_NE(root->localPosition(), Vector3(10, 20, 5));
    shake->Regist(root);
    shake->Regist(panel);
    shake->Shake(2000000, 5, 0.04f, [&] { ++done; });
    harness.Step(3);
    EXPECT_EQ(shake->registered().size(), 2u);
    shake->Stop();  // the first special ends
    harness.Step();
    shake->Stop();  // the second
    harness.Step(2);
    EXPECT_EQ(root->localPosition(), Vector3(10, 20, 5));
    EXPECT_EQ(panel->localPosition(), Vector3(-100, 300, 0));
    EXPECT_EQ(done, 2);  // each caller's completion, once
}

TEST_F(ShakeTest, OneChainOfStepsWhateverTheNumberOfShakes) {
    shake->Regist(root);
    shake->Shake(2000000, 5, 0.04f);
    shake->Shake(2000000, 5, 0.04f);
    // Counts the routines of the whole engine, so a routine started by anything in SetUp would
    // break this too.
    EXPECT_EQ(harness.engine().routineCount(), 1u);
}

TEST_F(ShakeTest, ADestroyedTransformIsSkipped) {
    GameObject* gone = GameObject::Create("Gone");
    shake->Regist(gone->transform());
    // Registered after the destroyed one, so root still has to be restored once that one has been
    // passed over.
    shake->Regist(root);
    shake->Shake(1, 5, 0.04f);
    DestroyImmediate(gone);
    harness.Step(2);
    EXPECT_EQ(root->localPosition(), Vector3(10, 20, 5));
    EXPECT_EQ(harness.errorCount(), 0u);
}

}  // namespace
}  // namespace mw::test
