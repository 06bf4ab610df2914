/*
 * Checks how a JSON settings file is laid over a Settings object and how folders left empty in it
 * are filled in afterwards. JSON text goes through Write into a private temporary folder, and the
 * tests then compare the returned SettingsLoad, the Settings object and the log entries caught by
 * a replaced sink. Loading is all or nothing: an unknown key costs a warning, while a bad value
 * rejects the whole file. ResolveFolders is tested apart from loading, partly against real
 * folders, since its choice of package folder depends on what is on disk.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Settings.h"
#include "platform/core/Log.h"

namespace mw {
namespace {

class SettingsLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp needs the six X at the end and overwrites them in place, so the pattern must be
        // a writable string and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "mw-settings-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        // The sink captures this fixture, so TearDown has to put the old one back before the
        // fixture is destroyed; a later log call would otherwise write into a dead vector.
        old_ = log::SetSink([this](const log::Entry& e) { logged_.push_back(e); });
    }
    void TearDown() override {
        log::SetSink(std::move(old_));
        std::filesystem::remove_all(dir_);
    }
    std::string Write(const std::string& text) {
        std::string path = dir_ + "/settings.json";
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the path is returned. A second call in the same test replaces the file.
        std::ofstream(path) << text;
        return path;
    }
    std::string AllLogged() const {
        std::string all;
        for (const auto& e : logged_) all += e.text + "\n";
        return all;
    }
    int Count(log::Level level) const {
        int n = 0;
        for (const auto& e : logged_) n += e.level == level;
        return n;
    }

    std::string dir_;
    log::Sink old_;
    std::vector<log::Entry> logged_;
};

TEST_F(SettingsLoaderTest, MissingFileGivesTheDefaults) {
    Settings s;
    SettingsLoad r = LoadSettings(dir_ + "/none.json", s);
    // A missing file counts as a successful load; fileFound is what tells it apart from a file
    // that was read.
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.fileFound);
    EXPECT_EQ(s.gameServerUrl, Settings{}.gameServerUrl);
    EXPECT_EQ(Count(log::Level::Error), 0);
}

TEST_F(SettingsLoaderTest, FileOverridesOnlyTheKeysItNames) {
    Settings s;
    SettingsLoad r = LoadSettings(Write(R"({
        "gameServerUrl": "https://game.example/v",
        "bundlePassword": "Zz9!Zz9!",
        "attributionKey": "AbCdEfGhIjKlMnOpQrStUv",
        "rewardedUnitIds": ["u1"],
        "httpTimeoutSeconds": 86400,
        "sdk": {"advertNoFill": true, "advertRewardDelaySeconds": 0.5}
    })"), s);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.fileFound);
    EXPECT_EQ(s.gameServerUrl, "https://game.example/v");
    EXPECT_EQ(s.bundlePassword, "Zz9!Zz9!");
    EXPECT_EQ(s.rewardedUnitIds, std::vector<std::string>{"u1"});
    EXPECT_TRUE(s.sdk.advertNoFill);
    EXPECT_DOUBLE_EQ(s.sdk.advertRewardDelaySeconds, 0.5);
    EXPECT_DOUBLE_EQ(s.httpTimeoutSeconds, 86400);  // a day, the longest
    EXPECT_EQ(s.contentServerUrl, Settings{}.contentServerUrl);
    // The file does give an sdk object, but without this key. Nested objects are therefore merged
    // key by key and not replaced as a whole.
    EXPECT_EQ(s.sdk.permissionAnswer, "granted");
    // What was loaded is logged, but never the secrets.
    EXPECT_EQ(AllLogged().find("Zz9!Zz9!"), std::string::npos);
    EXPECT_EQ(AllLogged().find("AbCdEfGhIjKlMnOpQrStUv"), std::string::npos);
    // Proves that the loaded values were logged at all; with an empty log the two checks for the
    // secrets would pass for nothing.
    EXPECT_NE(AllLogged().find("https://game.example/v"), std::string::npos);
}

TEST_F(SettingsLoaderTest, UnknownKeysAreIgnoredWithAWarning) {
    Settings s;
    SettingsLoad r = LoadSettings(Write(R"({"colour":"red","sdk":{"advertNoFill":true,"laser":1}})"), s);
    ASSERT_TRUE(r.ok);
    // A key inside a nested object is reported with its path, so laser under sdk becomes
    // sdk.laser. Each of the two also gives one warning.
    EXPECT_EQ(r.unknownKeys, (std::vector<std::string>{"colour", "sdk.laser"}));
    EXPECT_EQ(Count(log::Level::Warning), 2);
    EXPECT_TRUE(s.sdk.advertNoFill);
}

TEST_F(SettingsLoaderTest, BadValuesAreErrorsNamingTheKeyAndChangeNothing) {
    struct Case {
        const char* text;
        const char* key;
    };
    // The second text must occur in the error. Array elements count from 0, so the 2 after "a" is
    // rewardedUnitIds[1]. Passwords of 5 and 13 characters fail where the 8 characters above pass,
    // and 86401 is one past the longest timeout. The last text breaks off after a valid pair, so
    // it has no key to name.
    const Case cases[] = {
        {R"({"gameServerUrl": 5})", "gameServerUrl"},
        {R"({"sdk": {"advertNoFill": "yes"}})", "sdk.advertNoFill"},
        {R"({"rewardedUnitIds": ["a", 2]})", "rewardedUnitIds[1]"},
        {R"({"bundlePassword": "short"})", "bundlePassword"},
        {R"({"bundlePassword": "much too long"})", "bundlePassword"},
        {R"({"deviceId": "../../etc"})", "deviceId"},
        {R"({"httpTimeoutSeconds": 0})", "httpTimeoutSeconds"},
        {R"({"httpTimeoutSeconds": 1e300})", "httpTimeoutSeconds"},
        {R"({"httpConnectTimeoutSeconds": 86401})", "httpConnectTimeoutSeconds"},
        {R"({"sdk": {"permissionAnswer": "maybe"}})", "sdk.permissionAnswer"},
        {R"({"gameServerUrl": "https://x/v",)", "not well-formed"},
    };
    for (const Case& c : cases) {
        Settings s;
        // A value that differs from the default shows that a failed load neither resets the object
        // nor writes to it.
        s.supportMail = "kept@example.com";
        SettingsLoad r = LoadSettings(Write(std::string(c.text)), s);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_NE(r.error.find(c.key), std::string::npos) << r.error;
        EXPECT_EQ(s.supportMail, "kept@example.com");
        EXPECT_EQ(s.gameServerUrl, Settings{}.gameServerUrl) << "nothing half-applied: " << c.text;
    }
}

TEST_F(SettingsLoaderTest, EmptyFoldersAreResolved) {
    Settings s;
    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    ResolveFolders(s, "/opt/mirthwell/bin");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(s.dataFolder, "/xdg/data/mirthwell");
    EXPECT_EQ(s.packageFolder, "/opt/mirthwell/bin/package");

    Settings given;
    given.dataFolder = "/mine";
    ResolveFolders(given, "/bin");
    EXPECT_EQ(given.dataFolder, "/mine");
}

TEST_F(SettingsLoaderTest, ThePackageFolderIsTheOneAboveTheProgramOnlyWhenNoneIsBesideIt) {
    namespace fs = std::filesystem;
    // A build tree: the program in app/, the package beside app/.
    const fs::path root = fs::path(dir_) / "build";
    fs::create_directories(root / "app");
    fs::create_directories(root / "package/jsondata");
    Settings built;
    ResolveFolders(built, (root / "app").string());
    // The path found may still contain a step up, such as build/app/../package, so both sides are
    // normalised before they are compared.
    EXPECT_EQ(fs::path(built.packageFolder).lexically_normal(), (root / "package").lexically_normal());

    // Installed: the package beside the program wins over one above it.
    fs::create_directories(root / "app/package");
    // Both package folders exist from here on, so this result depends on the order in which they
    // are tried.
    Settings installed;
    ResolveFolders(installed, (root / "app").string());
    EXPECT_EQ(installed.packageFolder, (root / "app/package").string());

    // A folder given in the settings stays as given.
    Settings given;
    given.packageFolder = "/given/package";
    ResolveFolders(given, (root / "app").string());
    EXPECT_EQ(given.packageFolder, "/given/package");
}

}  // namespace
}  // namespace mw
