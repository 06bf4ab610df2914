#include "platform/core/Scoped.h"

#include <functional>
#include <string>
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
    scope = Scoped<std::function<int()>>();
    EXPECT_EQ(slot(), 0);
    scope.Restore();  // a second restore does nothing
    EXPECT_EQ(slot(), 0);
}

}  // namespace
}  // namespace mw
