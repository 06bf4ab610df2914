/*
 * Checks the device services: device id, system language, advertising id, opening links and
 * quitting. The fixture gives each test a temporary folder for the files it feeds in and collects
 * error-level log entries, so that a test can count them. Answers that arrive later are driven by
 * a queue which the test runs by hand. The link test starts a real script and waits for the file
 * it leaves.
 */
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/device/AdvertisingId.h"
#include "platform/device/DeviceId.h"
#include "platform/device/Language.h"
#include "platform/device/LinkOpener.h"
#include "platform/device/Quit.h"
#include "platform/core/Dispatch.h"

namespace mw::device {
namespace {

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "mw-device-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        // SetSink hands back the sink it replaces. TearDown must put that one back, because this
        // lambda writes into the fixture and may not be called once the fixture has gone.
        old_ = log::SetSink([this](const log::Entry& e) {
            if (e.level == log::Level::Error) errors_.push_back(e.text);
        });
    }
    void TearDown() override {
        log::SetSink(std::move(old_));
        std::filesystem::remove_all(dir_);
    }
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned. Existing content is replaced, but missing folders are not created.
    std::string File(const std::string& name, const std::string& text) {
        std::string path = dir_ + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    std::string dir_;
    log::Sink old_;
    std::vector<std::string> errors_;
};

TEST_F(DeviceTest, PathSafeIds) {
    for (const char* good : {"a", "A1", "uid_0-9", "0123456789abcdef0123456789abcdef"}) EXPECT_TRUE(IsPathSafeId(good)) << good;
    for (const char* bad : {"", "..", "a/b", "a b", "a\\b", "é", "a.b", "a\nb"}) EXPECT_FALSE(IsPathSafeId(bad)) << bad;
    // 32 characters pass above and 65 are refused here, so length is limited as well as the
    // character set.
    EXPECT_FALSE(IsPathSafeId(std::string(65, 'a')));
    // The explicit length keeps the zero byte in the string; without it the text would end at "a",
    // which is accepted.
    EXPECT_FALSE(IsPathSafeId(std::string("a\0b", 3)));
}

TEST_F(DeviceTest, DeviceIdIsAStableHashOfTheMachineId) {
    DeviceIdSources sources;
    // The files are tried in order, and an absent one is passed over without ending the search.
    sources.machineIdFiles = {dir_ + "/absent", File("machine-id", "5f2b0c9d8e7a4b3c9d2e1f0a1b2c3d4e\n")};
    std::string id = ResolveDeviceId(sources);
    EXPECT_EQ(id.size(), 32u);
    EXPECT_TRUE(IsPathSafeId(id));
    EXPECT_EQ(id.find("5f2b0c9d"), std::string::npos) << "the raw machine id is not handed out";
    EXPECT_EQ(ResolveDeviceId(sources), id);

    DeviceIdSources other = sources;
    other.machineIdFiles = {File("machine-id-2", "00000000000000000000000000000001\n")};
    EXPECT_NE(ResolveDeviceId(other), id);
}

TEST_F(DeviceTest, OverrideIsUsedOnlyWhenPathSafe) {
    DeviceIdSources sources;
    sources.machineIdFiles = {File("machine-id", "abc\n")};
    sources.overrideId = "test-device_2";
    EXPECT_EQ(ResolveDeviceId(sources), "test-device_2");

    // Gives the id for the same machine file with no override. A refused override must lead to
    // this very id, not to an altered form of the override.
    std::string fromMachine = ResolveDeviceId(DeviceIdSources{"", sources.machineIdFiles, ""});
    sources.overrideId = "../../home";
    EXPECT_EQ(ResolveDeviceId(sources), fromMachine);
    // The count covers the whole test, so the accepted override and the plain lookup logged no
    // error.
    EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(DeviceTest, WithoutAMachineIdAGeneratedIdIsKept) {
    DeviceIdSources sources;
    // A file with nothing but a line end counts as having no id, so both sources fail and the
    // fallback file is used.
    sources.machineIdFiles = {dir_ + "/absent", File("empty-machine-id", "\n")};
    // The folder "state" does not exist yet, so the resolver has to create it. The write into it
    // further down relies on that.
    sources.fallbackFile = dir_ + "/state/device_id";
    std::string first = ResolveDeviceId(sources);
    EXPECT_TRUE(IsPathSafeId(first));
    EXPECT_EQ(ResolveDeviceId(sources), first);

    // Stored text is checked again on reading. A value that does not pass is replaced, and the
    // replacement is kept in its turn.
    File("state/device_id", "not/a/safe id");
    std::string replaced = ResolveDeviceId(sources);
    EXPECT_TRUE(IsPathSafeId(replaced));
    EXPECT_NE(replaced, first);
    EXPECT_EQ(ResolveDeviceId(sources), replaced);
}

TEST_F(DeviceTest, LanguageFromLocale) {
    struct Case {
        const char* locale;
        SystemLanguage language;
    };
    // "kok_IN" starts with "ko" but is another language, so the whole part before the underscore
    // has to match, not its first two letters. Case is ignored, and whatever is not recognised
    // becomes English.
    const Case cases[] = {
        {"ko_KR.UTF-8", SystemLanguage::Korean}, {"ko", SystemLanguage::Korean},     {"KO_kr", SystemLanguage::Korean},
        {"ja_JP.eucJP", SystemLanguage::Japanese}, {"ja", SystemLanguage::Japanese}, {"en_GB.UTF-8", SystemLanguage::English},
        {"fr_FR", SystemLanguage::English},      {"kok_IN", SystemLanguage::English}, {"", SystemLanguage::English},
        {"C", SystemLanguage::English},          {"POSIX", SystemLanguage::English},
    };
    for (const Case& c : cases) EXPECT_EQ(LanguageFromLocale(c.locale), c.language) << c.locale;
    // The numbers are pinned too, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(SystemLanguage::Korean), 23);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Japanese), 22);
}

TEST_F(DeviceTest, LocaleVariablesFollowThePosixOrderAndTheOverrideWins) {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::string> saved;
    // The marker "\x01" records that a variable was not set, which differs from being set to
    // nothing. The environment belongs to the whole process, so the loop at the end puts each
    // variable back for later tests; the checks between are EXPECT, which do not return early.
    for (const char* n : names) saved.push_back(std::getenv(n) ? std::getenv(n) : std::string("\x01"));
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "ja_JP.UTF-8", 1);
    EXPECT_EQ(CurrentSystemLanguage(), SystemLanguage::Japanese);
    ::setenv("LC_ALL", "ko_KR.UTF-8", 1);
    EXPECT_EQ(CurrentSystemLanguage(), SystemLanguage::Korean);
    // LC_ALL still names Korean at this point, so the argument outranks the variables.
    EXPECT_EQ(CurrentSystemLanguage("en"), SystemLanguage::English);
    for (std::size_t i = 0; i < 3; ++i) {
        if (saved[i] == "\x01") {
            ::unsetenv(names[i]);
        } else {
            ::setenv(names[i], saved[i].c_str(), 1);
        }
    }
}

TEST_F(DeviceTest, AdvertisingIdAnswersLaterOrIsRefused) {
    // Callbacks wait in this queue until RunAll, which returns how many it ran. That makes the
    // moment of the answer visible to the test.
    PendingQueue mainThread;
    ScriptedAdvertisingId source(mainThread.dispatcher());
    source.SetAnswer({"38400000-8cf0-11bd-b23e-10b96e40000d", true, ""});
    std::vector<AdvertisingIdAnswer> answers;
    ASSERT_TRUE(source.Request([&](const AdvertisingIdAnswer& a) { answers.push_back(a); }));
    EXPECT_TRUE(answers.empty()) << "not inside the call";
    EXPECT_EQ(mainThread.RunAll(), 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, "38400000-8cf0-11bd-b23e-10b96e40000d");
    EXPECT_TRUE(answers[0].error.empty());

    source.SetAnswer({"", false, "tracking is limited"});
    ASSERT_TRUE(source.Request([&](const AdvertisingIdAnswer& a) { answers.push_back(a); }));
    mainThread.RunAll();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].error, "tracking is limited");

    // A refusal is told by the return value alone: nothing is queued, so RunAll finds no work and
    // the callback does not run. The request still counts, which makes three.
    source.SetRefused(true);
    EXPECT_FALSE(source.Request([&](const AdvertisingIdAnswer& a) { answers.push_back(a); }));
    EXPECT_EQ(mainThread.RunAll(), 0);
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(source.requests(), 3);
}

TEST_F(DeviceTest, LinksAreOpenedWithAnArgumentListNeverAShell) {
    // A stand-in opener that records its arguments, one per line, and moves the record into place
    // whole, so that the file appearing is the sign it is complete.
    std::string record = dir_ + "/args.txt";
    // One line per argument means that an address split on its way would show as several lines.
    std::string script = File("opener.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record +
                                               ".part\" && mv \"" + record + ".part\" \"" + record + "\"\n");
    ::chmod(script.c_str(), 0755);
    DesktopLinkOpener opener(script);

    // The body holds a command substitution, backquotes, a pipe and an ampersand. A shell on the
    // way would act on them, changing the recorded text or creating the file "pwned".
    const std::string url = "mailto:help@example.com?subject=%5BQA%5D&body=$(touch " + dir_ + "/pwned);`id`|x&y";
    ASSERT_TRUE(opener.Open(url));
    // The opener runs detached; wait for its record (the bound only matters when it never comes).
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < end) ::usleep(2000);
    std::ifstream in(record);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string got = ss.str();
    EXPECT_EQ(got, url + "\n") << "exactly one argument, passed as it stands";
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/pwned"));

    // A leading dash could be read as an option by the opener. The others are empty, lack a
    // scheme, contain a line break, or start the scheme with a digit.
    for (const char* bad : {"", "-rf", "no scheme", "https://x/\nsecond-line", "1http://x"}) {
        EXPECT_FALSE(opener.Open(bad)) << bad;
    }
    // The opener runs detached, yet a program that cannot be started must still be reported by
    // Open itself.
    EXPECT_FALSE(DesktopLinkOpener(dir_ + "/no-such-opener").Open("https://example.com/"));
}

TEST_F(DeviceTest, HeadlessLinksAreOnlyLogged) {
    LoggedLinkOpener opener;
    EXPECT_TRUE(opener.Open("market://details?id=com.mirthwell.game"));
    // The address check applies here as well, and a refused address is not added to the opened
    // list.
    EXPECT_FALSE(opener.Open("-x"));
    EXPECT_EQ(opener.opened(), std::vector<std::string>{"market://details?id=com.mirthwell.game"});
}

TEST_F(DeviceTest, QuitRunsTheInstalledHandlerWhileItsScopeLasts) {
    int outer = 0, inner = 0;
    {
        // The returned scope needs a name: if it were discarded, the handler would be removed at
        // the end of the statement.
        const auto first = InstallQuitHandler([&] { ++outer; });
        {
            const auto second = InstallQuitHandler([&] { ++inner; });
            RequestQuit();
        }
        RequestQuit();
    }
    // Of the three requests, the first reaches the inner handler, the second the outer one, and
    // this one finds none and does nothing.
    RequestQuit();
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 1) << "the earlier handler comes back, then none";
}

}  // namespace
}  // namespace mw::device
