// The change-set: marks kept through restarts and failed reports, lost only when the server's answer to
// a body that carried them has arrived.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PlayerFixture.h"

namespace mw::test {
namespace {

using Kind = ItemInfo::E_Type;

class ChangeSetTest : public PlayerTest {
protected:
    UpdateUserLocalData ReadBack() {
        UpdateUserLocalData again;
        again.Initialize();
        return again;
    }
};

TEST_F(ChangeSetTest, AKeyIsListedOnceAndAResetKeepsItUnmarked) {
    UpdateUserLocalData set;
    set.Initialize();
    set.SetModified("LINE");
    set.SetModified("LINE");
    set.SetModified("116");
    EXPECT_EQ(set.list(), (SerializableList<UpdateLocalData>{{"LINE", true}, {"116", true}}));
    EXPECT_FALSE(set.IsModified("RANGE")) << "never marked";
    EXPECT_FALSE(set.IsModified("line")) << "keys compare exactly";
    set.Reset();
    EXPECT_FALSE(set.IsModified("LINE"));
    EXPECT_EQ(ReadBack().list(), (SerializableList<UpdateLocalData>{{"LINE", false}, {"116", false}}));
    set.SetModified("116");
    EXPECT_TRUE(ReadBack().IsModified("116")) << "written before the call returns";
}

// A body is built, its request fails: nothing is reset, and after a restart the next body carries the
// latest counts.
TEST_F(ChangeSetTest, AMarkOutlivesAFailedReportAndARestart) {
    UserInfo& user = Start();
    user.item.Use(Kind::HAMMER);
    ASSERT_TRUE(user.item.AddCount(Kind::LINE, 2));
    const auto sent = user.updateLocalData.Snapshot();
    EXPECT_EQ(sent.keys.size(), 2u);
    // ... the request fails: no answer, no reset.
    UserInfo& next = Relaunch();
    EXPECT_EQ(next.item.GetBoosterResData(), (std::vector<BoosterResData>{{1, 3}}));
    EXPECT_EQ(next.item.GetItemResData(), (std::vector<ItemResData>{{101, 0}}));
    // The next body's answer arrives.
    next.updateLocalData.Reset(next.updateLocalData.Snapshot());
    EXPECT_TRUE(next.item.GetBoosterResData().empty());
    EXPECT_TRUE(Relaunch().item.GetItemResData().empty());
}

// Marks made while a request is in flight survive its answer: the answer lowers only the marks its body
// carried, in the state they had when it was built.
TEST_F(ChangeSetTest, TheAnswerClearsOnlyTheMarksItsBodyCarried) {
    UserInfo& user = Start();
    user.item.Use(Kind::HAMMER);  // in the body
    user.item.Use(Kind::LINE);    // in the body, and used again while in flight
    const UpdateUserLocalData::SentMarks sent = user.updateLocalData.Snapshot();
    const std::vector<ItemResData> body = user.item.GetItemResData();
    ASSERT_TRUE(user.item.AddCount(Kind::LINE, 1));
    user.item.Use(Kind::CUTTER);  // first marked while in flight
    user.updateLocalData.Reset(sent);
    EXPECT_FALSE(user.updateLocalData.IsModified("HAMMER"));
    EXPECT_TRUE(user.updateLocalData.IsModified("LINE"));
    EXPECT_TRUE(user.updateLocalData.IsModified("CUTTER"));
    EXPECT_EQ(body, (std::vector<ItemResData>{{101, 0}}));
    EXPECT_EQ(user.item.GetBoosterResData(), (std::vector<BoosterResData>{{1, 1}}));
    EXPECT_EQ(user.item.GetItemResData(), (std::vector<ItemResData>{{102, 0}}));
    // The same answer arriving twice changes nothing more, and what stays is on file.
    user.updateLocalData.Reset(sent);
    UserInfo& next = Relaunch();
    EXPECT_TRUE(next.updateLocalData.IsModified("LINE"));
    EXPECT_TRUE(next.updateLocalData.IsModified("CUTTER"));
    EXPECT_FALSE(next.updateLocalData.IsModified("HAMMER"));
}

TEST_F(ChangeSetTest, AnUnreadableFileStartsAnEmptySetWrittenAtOnce) {
    for (const char* content : {"", "garbage that is not a record", "MWRC\x01"}) {
        std::filesystem::create_directories(std::filesystem::path(ChangeSetPath()).parent_path());
        { std::ofstream(ChangeSetPath(), std::ios::binary) << content; }
        UpdateUserLocalData set;
        set.Initialize();
        EXPECT_TRUE(set.list().empty());
        SerializableList<UpdateLocalData> onFile{{"x", true}};
        EXPECT_TRUE(LocalDataManager::Instance()->Open(onFile, UpdateUserLocalData::FILE_NAME))
            << "the empty set replaced the unreadable file";
        EXPECT_TRUE(onFile.empty());
    }
}

}  // namespace
}  // namespace mw::test
