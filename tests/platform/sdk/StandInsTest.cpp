/*
 * Tests the desktop replacements for phone services: dialogs, permissions, notifications, PNG
 * capture, sharing, advertising ids and links. They record what they were asked, so a test can act
 * as the user or the system and then look at the record. Some answers come inside the call and
 * others through a PendingQueue, which delivers nothing until RunAll is called. Files go into a
 * temporary folder made for each test and removed after it.
 */
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/io/FaultyFileOps.h"
#include "platform/sdk/ScreenCapture.h"
#include "platform/sdk/StandIns.h"

namespace mw::sdk {
namespace {

class StandInsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in the string's own buffer, so the pattern has to be a
        // modifiable string and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "mw-sdk-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
};

TEST_F(StandInsTest, DialogRecordsAndPressesTheTopOne) {
    HeadlessDialog dialog;
    std::vector<std::string> pressed;
    // With no dialog open there is nothing to press, and the call says so.
    EXPECT_FALSE(dialog.Press());
    dialog.ShowOneButton("Disk Full!\nPlease free up some space and try again", "OK", [&] { pressed.push_back("disk"); });
    // The press may show the next dialog straight away.
    dialog.ShowOneButton("The File is invalid.\nDownload again", "OK", [&] {
        // Pressing this dialog opens another from inside its own callback. Closing the pressed one
        // must not take the new one with it, so "again" has to be on top afterwards, with "disk"
        // still below.
        pressed.push_back("invalid");
        dialog.ShowOneButton("again", "OK", nullptr);
    });
    EXPECT_EQ(dialog.OpenCount(), 2);
    EXPECT_EQ(dialog.Top().message, "The File is invalid.\nDownload again");
    ASSERT_TRUE(dialog.Press());
    EXPECT_EQ(pressed, std::vector<std::string>{"invalid"});
    EXPECT_EQ(dialog.Top().message, "again");
    ASSERT_TRUE(dialog.Press());  // no callback: just closes
    ASSERT_TRUE(dialog.Press());
    // Dialogs close from the top down, so the one shown first is answered last.
    EXPECT_EQ(pressed, (std::vector<std::string>{"invalid", "disk"}));
    EXPECT_FALSE(dialog.IsShowing());
    // The history still holds all three after they have closed.
    EXPECT_EQ(dialog.History().size(), 3u);
}

TEST_F(StandInsTest, PermissionsAnswerInsideTheCallUnlessScriptedOtherwise) {
    StandInPermissions permissions;
    std::vector<PermissionAnswer> answers;
    permissions.Request("android.permission.WRITE_EXTERNAL_STORAGE", [&](PermissionAnswer a) { answers.push_back(a); });
    ASSERT_EQ(answers, std::vector<PermissionAnswer>{PermissionAnswer::Granted}) << "granted at once";
    EXPECT_TRUE(permissions.IsGranted("android.permission.WRITE_EXTERNAL_STORAGE"));

    // A scripted answer applies to the permission it names, in place of the default one.
    permissions.Script("android.permission.READ_EXTERNAL_STORAGE", PermissionAnswer::DeniedForever);
    permissions.Request("android.permission.READ_EXTERNAL_STORAGE", [&](PermissionAnswer a) { answers.push_back(a); });
    EXPECT_EQ(answers.back(), PermissionAnswer::DeniedForever);
    EXPECT_FALSE(permissions.IsGranted("android.permission.READ_EXTERNAL_STORAGE"));

    // Delivered from another thread through the main-thread queue, as the phone does.
    PendingQueue mainThread;
    // The second argument decides how an answer is delivered. This one posts it from another
    // thread and joins that thread, so the answer is surely queued, but not yet given, when
    // Request returns.
    StandInPermissions later(PermissionAnswer::Denied, [&](std::function<void()> a) {
        std::thread([&, a = std::move(a)]() mutable { mainThread.Post(std::move(a)); }).join();
    });
    later.Request("p", [&](PermissionAnswer a) { answers.push_back(a); });
    // Still the two answers from before: the third waits in the queue until RunAll.
    EXPECT_EQ(answers.size(), 2u);
    mainThread.RunAll();
    EXPECT_EQ(answers.back(), PermissionAnswer::Denied);
}

TEST_F(StandInsTest, NotificationsRecordCancelsAndReplaceSameId) {
    RecordingNotifications n;
    n.Schedule("t", "a", 3, 60);
    n.Schedule("t", "b", 3, 30);
    n.Schedule("t", "c", 1, 10);
    // One cancel leaves nothing under id 3, although it was scheduled twice.
    n.Cancel(3);
    n.Cancel(42);
    // Cancelling an id that was never scheduled is recorded all the same.
    EXPECT_EQ(n.cancelled(), (std::vector<int>{3, 42}));
    ASSERT_EQ(n.scheduled().size(), 1u);
    EXPECT_EQ(n.scheduled()[0].id, 1);
}

// Builds a test picture in which neighbouring pixels and channels differ, so swapped channels or
// shifted rows show up. Values wrap at 256: x = 4, y = 2, c = 1 gives 160 + 180 + 17 = 357, stored
// as 101.
CapturedImage Checker(int w, int h, int channels) {
    CapturedImage img;
    img.width = w;
    img.height = h;
    img.channels = channels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) img.pixels.push_back(static_cast<std::uint8_t>(x * 40 + y * 90 + c * 17));
    return img;
}

TEST_F(StandInsTest, PngRoundTripsThePixels) {
    for (int channels : {3, 4}) {
        CapturedImage img = Checker(5, 3, channels);
        std::string path = dir_ + "/ScreenShot-" + std::to_string(channels) + ".png";
        ASSERT_TRUE(SavePng(img, path).ok());
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        // RGBA32 means the bytes lie in the order R, G, B, A on any machine, so p[c] matches
        // channel c of the source for both pictures.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        ASSERT_NE(rgba, nullptr);
        EXPECT_EQ(rgba->w, 5);
        EXPECT_EQ(rgba->h, 3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                // Rows are stepped by pitch, which may be larger than 4 bytes times the width.
                const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
                for (int c = 0; c < channels; ++c) {
                    EXPECT_EQ(p[c], img.pixels[(y * 5 + x) * channels + c]) << x << "," << y << "," << c;
                }
                // Three channels carry no alpha, so the picture must read back as fully opaque.
                if (channels == 3) {
                    EXPECT_EQ(p[3], 255);
                }
            }
        }
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(loaded);
    }
}

TEST_F(StandInsTest, PngRefusesBadImagesAndReportsAFullDisk) {
    CapturedImage bad = Checker(4, 4, 4);
    // 63 bytes no longer match 4 x 4 x 4 = 64, and the picture must be refused before a file is
    // created.
    bad.pixels.pop_back();
    EXPECT_FALSE(SavePng(bad, dir_ + "/bad.png").ok());
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/bad.png"));
    CapturedImage empty;
    io::Bytes out;
    EXPECT_FALSE(EncodePng(empty, out));

    io::FaultyFileOps ops;
    io::Files files(ops);
    // Ten bytes hold little more than the 8-byte PNG signature, so the write is bound to fail
    // partway. The unfinished file must not stay behind.
    ops.FillDiskAfter(10);
    io::IoStatus s = SavePng(Checker(64, 64, 4), dir_ + "/full.png", files);
    EXPECT_TRUE(s.diskFull());
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/full.png"));
}

TEST_F(StandInsTest, ShareSheetPutsPictureAndTextInItsFolder) {
    std::string picture = dir_ + "/mirthwell_room.png";
    ASSERT_TRUE(SavePng(Checker(2, 2, 3), picture).ok());
    FolderShareSheet sheet(dir_ + "/shared");
    ASSERT_TRUE(sheet.Share(picture, "우리 집을 구경하세요!"));
    const auto all = sheet.shared();
    ASSERT_EQ(all.size(), 1u);
    const auto& s = all[0];
    std::ifstream text(s.textPath);
    std::string line;
    std::getline(text, line);
    EXPECT_EQ(line, "우리 집을 구경하세요!");
    // Equal sizes show that the whole picture reached the shared folder.
    EXPECT_EQ(std::filesystem::file_size(s.imagePath), std::filesystem::file_size(picture));

    // A missing picture fails the share and leaves no entry in the list.
    EXPECT_FALSE(sheet.Share(dir_ + "/absent.png", "x"));
    EXPECT_EQ(sheet.shared().size(), 1u);
}

TEST_F(StandInsTest, SettingsDriveTheStandIns) {
    Settings settings;
    settings.dataFolder = dir_;
    settings.sdk.permissionAnswer = "denied";
    settings.sdk.advertisingIdRefused = true;
    PendingQueue mainThread;
    DeviceStandIns s = MakeDeviceStandIns(settings, mainThread.dispatcher(), /*headless=*/true);

    PermissionAnswer answer = PermissionAnswer::Granted;
    s.permissions->Request("p", [&](PermissionAnswer a) { answer = a; });
    // The answer is there before any RunAll, so this permission request was answered inside the
    // call.
    EXPECT_EQ(answer, PermissionAnswer::Denied);
    // A refusal shows in the return value, so the callback has nothing to check.
    EXPECT_FALSE(s.advertisingId->Request([](const device::AdvertisingIdAnswer&) {}));
    EXPECT_NE(dynamic_cast<device::LoggedLinkOpener*>(s.links.get()), nullptr) << "headless runs only log links";

    settings.sdk.advertisingIdRefused = false;
    settings.sdk.advertisingIdError = "no id";
    DeviceStandIns t = MakeDeviceStandIns(settings, mainThread.dispatcher(), /*headless=*/false);
    std::string error;
    // Here the request is accepted and the failure arrives as the answer's error text, read after
    // the queue has run.
    EXPECT_TRUE(t.advertisingId->Request([&](const device::AdvertisingIdAnswer& a) { error = a.error; }));
    mainThread.RunAll();
    EXPECT_EQ(error, "no id");
    EXPECT_NE(dynamic_cast<device::DesktopLinkOpener*>(t.links.get()), nullptr);
}

}  // namespace
}  // namespace mw::sdk
