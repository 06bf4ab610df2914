/*
 * Checks a scope that puts a value into a slot and puts the earlier value back when it ends, is
 * restored by hand or is assigned over. The slot is declared before its scopes, because a scope
 * writes to it as it ends.
 */
#include "platform/core/Scoped.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace mw {
namespace {

TEST(Scoped, NestedScopesRestoreInReverseOrder) {
    std::string slot = "default";
    {
        Scoped<std::string> outer(slot, "first");
        EXPECT_EQ(slot, "first");
        {
            Scoped<std::string> inner(slot, "second");
            EXPECT_EQ(slot, "second");
        }
        EXPECT_EQ(slot, "first");
    }
    EXPECT_EQ(slot, "default");
}

TEST(Scoped, MovedScopeRestoresOnceFromItsNewOwner) {
    int slot = 1;
    std::vector<Scoped<int>> owners;
    {
        Scoped<int> local(slot, 2);
        owners.push_back(std::move(local));
        EXPECT_FALSE(local.active());  // NOLINT: the moved-from scope must not restore
    }
    EXPECT_EQ(slot, 2) << "the moved-from scope put the value back";
    owners.clear();
    EXPECT_EQ(slot, 1);
}

TEST(Scoped, AssigningOverAScopeRestoresItFirst) {
    std::function<int()> slot = [] { return 0; };
    Scoped<std::function<int()>> scope(slot, [] { return 1; });
    // The assigned scope is empty, so all this does is end the old one.
    scope = Scoped<std::function<int()>>();
    EXPECT_EQ(slot(), 0);
    scope.Restore();  // a second restore does nothing
    EXPECT_EQ(slot(), 0);
}

TEST(Scoped, ReplacingAScopeOfTheSameSlotKeepsTheNewValueAndRestoresTheOldest) {
    std::string slot = "default";
    Scoped<std::string> scope(slot, "first");
    // The right side is built first and saves "first", while the old scope still holds "default".
    // Restoring the old scope in the usual way would overwrite "second", so the assignment keeps
    // the slot and carries "default" over.
    scope = Scoped<std::string>(slot, "second");
    EXPECT_EQ(slot, "second");
    scope.Restore();
    EXPECT_EQ(slot, "default");
}

TEST(Scoped, AGuardedSlotIsWrittenUnderItsLock) {
    std::mutex guard;
    int slot = 1;
    {
        Scoped<int> scope(slot, 2, guard);
        EXPECT_EQ(slot, 2);
        std::unique_lock held(guard);
        // Restore takes the mutex itself, so it runs on another thread while this one holds the
        // lock.
        std::thread restorer([&] { scope.Restore(); });
        // The restore waits for the lock held here.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(slot, 2);
        held.unlock();
        restorer.join();
        EXPECT_EQ(slot, 1);
    }
    EXPECT_EQ(slot, 1);
}

}  // namespace
}  // namespace mw
