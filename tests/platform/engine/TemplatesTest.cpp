/*
 * Checks a registry that maps names to factories. Registering stores a callable, and instantiating
 * runs it with the wanted parent and hands back what it built. Failures give null and a logged
 * error instead of an exception. The registry is static state, so it also has to be cleared by the
 * process-wide reset.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/StaticState.h"
#include "platform/engine/Templates.h"
#include "support/EngineHarness.h"

namespace mw::test {
namespace {

// Shared factory body. The object is returned inactive, with its name telling which factory made
// it.
GameObject* Build(const char* name, GameObject* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetActive(false);
    return go;
}

class TemplatesTest : public EngineTest {};

TEST_F(TemplatesTest, InstantiatesUnderTheParentAndTheNewestFactoryWins) {
    GameObject* parent = GameObject::Create("Parent");
    Templates::Register("Piece", [](GameObject* p) { return Build("Old", p); });
    Templates::Register("Piece", [](GameObject* p) { return Build("New", p); });
    ASSERT_TRUE(Templates::Has("Piece"));

    GameObject* a = Templates::Instantiate("Piece", parent);
    // Without a parent argument the factory receives null, so the copy becomes a root.
    GameObject* b = Templates::Instantiate("Piece");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);  // a fresh copy each time
    EXPECT_EQ(a->name(), "New");
    EXPECT_EQ(a->parent(), parent);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(harness.errorCount(), 0u);
}

TEST_F(TemplatesTest, UnknownRemovedOrEmptyTemplatesAreLoggedAndGiveNothing) {
    Templates::Register("Gone", [](GameObject* p) { return Build("Gone", p); });
    Templates::Unregister("Gone");
    // This name is registered, so the lookup succeeds and the failure comes only after the factory
    // ran, with a message of its own.
    Templates::Register("Empty", [](GameObject*) -> GameObject* { return nullptr; });

    EXPECT_FALSE(Templates::Has("Gone"));
    EXPECT_EQ(Templates::Instantiate("Gone"), nullptr);
    EXPECT_TRUE(harness.LoggedError("no template \"Gone\""));
    EXPECT_EQ(Templates::Instantiate("Nobody"), nullptr);
    EXPECT_TRUE(harness.LoggedError("no template \"Nobody\""));
    EXPECT_EQ(Templates::Instantiate("Empty"), nullptr);
    EXPECT_TRUE(harness.LoggedError("\"Empty\" built nothing"));
}

TEST_F(TemplatesTest, AFactoryMayReplaceItselfWhileItRuns) {
    // The running factory is a copy: replacing its own entry must not free what it captured while it
    // still reads it (the sanitizer build sees the read after free).
    Templates::Register("Self", [name = std::string("First")](GameObject* p) {
        // Replaces the entry before the captured name is read on the next line. The current call
        // still builds First; the new factory takes effect from the next Instantiate.
        Templates::Register("Self", [](GameObject* q) { return Build("Second", q); });
        return Build(name.c_str(), p);
    });
    GameObject* first = Templates::Instantiate("Self");
    GameObject* second = Templates::Instantiate("Self");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->name(), "First");
    EXPECT_EQ(second->name(), "Second");
}

TEST_F(TemplatesTest, ResettingTheProcessStateClearsTheRegistrations) {
    Templates::Register("Piece", [](GameObject* p) { return Build("Piece", p); });
    // Registrations would otherwise outlive a test and be visible to the next one in the same
    // process.
    ResetStaticState();
    EXPECT_FALSE(Templates::Has("Piece"));
}

}  // namespace
}  // namespace mw::test
