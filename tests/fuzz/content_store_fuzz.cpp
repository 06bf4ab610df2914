// The content store against a served folder, as a hostile content server could answer it: the
// first-start pass over the data bundles, then a download of two dishes' art. The folder is the build's
// server tree, read through file:// addresses (the HTTP layer's local reading), with one change the
// first byte picks. Its low two bits say what, bit 2 in which tree (0 the data, 1 the art):
//   0  the rest is the JSON of the platform manifest, served in a well-formed manifest bundle
//   1  the rest replaces a text manifest (the second byte picks which)
//   2  the rest replaces a served file as it stands (the second byte picks which)
//   3  the rest is a bundle without its digest (the second byte picks which bundle it replaces): the
//      program seals it and lists its hash in the manifests, as a server that made it would
// Both passes must end; then the tables and the first level maps are read through the kept bundles.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "board/map/MapCheck.h"
#include "data/bundles/ContentBundleAssetSource.h"
#include "data/bundles/ContentBundleLoaderDownloadResource.h"
#include "data/bundles/ContentBundleManager.h"
#include "data/table/TableManager.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/BundleManifest.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/crypto/Hash.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticState.h"
#include "platform/io/Preferences.h"
#include "platform/net/Http.h"
#include "FuzzSupport.h"

namespace fs = std::filesystem;

namespace {

struct Paths {
    fs::path base, pristine, cdn, package, persist;
};

// The tree of one loader, below the version folder.
constexpr const char* kTrees[] = {"JsonData", "DownloadResource"};

const Paths& Folders() {
    static const Paths paths = [] {
        Paths p;
        p.base = fs::temp_directory_path() / ("content-store-" + std::to_string(::getpid()));
        const fs::path built = mw::test::TestBinaryDir();
        p.pristine = built / "cdn";
        p.cdn = p.base / "cdn";
        p.package = built / "package";
        p.persist = p.base / "persist";
        return p;
    }();
    return paths;
}

std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteAll(const fs::path& p, std::span<const uint8_t> bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
void WriteAll(const fs::path& p, std::string_view text) {
    WriteAll(p, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

fs::path Served(int tree) {
    return Folders().cdn / "AssetBundles" / std::string(mw::GameConfig::DEV_VERSION) / kTrees[tree] / "Android";
}

std::vector<fs::path> ServedFiles(int tree, const std::string& suffix) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(Served(tree))) {
        const std::string name = e.path().filename().string();
        const bool isManifest = name.size() > 9 && name.ends_with(".manifest");
        if (suffix == ".manifest" ? isManifest : suffix.empty() || (!isManifest && name != "Android")) {
            out.push_back(e.path());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<mw::bundle::BundleManifest> ServedManifest(int tree) {
    auto manage = mw::bundle::Bundle::LoadFromMemory(ReadAll(Served(tree) / "Android"));
    if (!manage) return std::nullopt;
    auto asset = manage->LoadManifest();
    std::optional<mw::bundle::BundleManifest> out;
    if (asset) out = asset->manifest();
    manage->Unload(true);
    return out;
}

// Serves a bundle the server made itself: sealed, and listed with its hash in both manifests.
void ServeOwnBundle(int tree, uint8_t which, std::string_view body) {
    using namespace mw::bundle;
    const auto bundles = ServedFiles(tree, "bundles");
    if (bundles.empty()) return;
    const fs::path target = bundles[which % bundles.size()];
    std::vector<uint8_t> bytes(body.begin(), body.end());
    const auto digest = mw::crypto::Sha256(std::span<const uint8_t>(bytes));
    bytes.insert(bytes.end(), digest.begin(), digest.end());
    WriteAll(target, bytes);
    const Hash128 hash = ContentHash(bytes);
    const std::string name = target.filename().string();
    std::vector<std::string> paths;
    if (auto loaded = Bundle::LoadFromMemory(std::span<const uint8_t>(bytes))) {
        for (const auto& a : loaded->assets()) paths.push_back(a.path);
        loaded->Unload(true);
    }
    auto manifest = ServedManifest(tree);
    if (!manifest) return;
    std::vector<BundleManifest::Entry> entries = manifest->entries();
    std::vector<std::string> dependencies;
    for (auto& e : entries) {
        if (e.name != name) continue;
        e.hash = hash;
        dependencies = e.dependencies;
    }
    WriteAll(Served(tree) / "Android", WritePlatformManifestBundle("Android", BundleManifest(entries)));
    WriteAll(target.string() + ".manifest", WriteTextManifest(name, hash, bytes.size(), paths, dependencies));
}

void ServeChange(const uint8_t* data, size_t size) {
    using namespace mw::bundle;
    if (size == 0) return;
    const uint8_t mode = data[0] % 4;
    const int tree = (data[0] >> 2) & 1;
    const uint8_t which = size > 1 ? data[1] : 0;
    const std::string_view rest = mw::fuzz::Text(data + std::min<size_t>(size, 2), size - std::min<size_t>(size, 2));
    switch (mode) {
        case 0: {
            const std::string_view json = mw::fuzz::Text(data + 1, size - 1);
            AssetSource a{std::string(kManifestAssetName) + ".json", std::vector<uint8_t>(json.begin(), json.end()),
                          AssetType::Manifest};
            WriteAll(Served(tree) / "Android", WriteBundle("android", {a}));
            break;
        }
        case 1: {
            const auto manifests = ServedFiles(tree, ".manifest");
            if (!manifests.empty()) WriteAll(manifests[which % manifests.size()], rest);
            break;
        }
        case 2: {
            const auto files = ServedFiles(tree, "");
            if (!files.empty()) WriteAll(files[which % files.size()], rest);
            break;
        }
        default: ServeOwnBundle(tree, which, rest); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mw::fuzz::SilenceLog();
    if (!fs::is_directory(Folders().pristine / "AssetBundles")) {
        std::fprintf(stderr, "no server tree at %s: build mw_content_bundles first\n", Folders().pristine.c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mw;
    const Paths& p = Folders();
    std::error_code ec;
    fs::remove_all(p.base, ec);
    fs::create_directories(p.base);
    fs::copy(p.pristine, p.cdn, fs::copy_options::recursive);
    fs::create_directories(p.persist);
    ServeChange(data, size);

    {
        Engine engine;
        net::HttpClient http{net::HttpOptions{5.0, 10.0}};
        io::Preferences prefs((p.base / "prefs").string());
        bool ended = false;
        std::vector<std::function<void()>> presses;
        ContentBundleEnvironment env;
        env.persistentDataFolder = p.persist.string();
        env.packageFolder = p.package.string();
        env.cdnBaseUrl = "file://" + p.cdn.string() + "/";
        env.http = &http;
        env.devicePreferences = &prefs;
        // The player presses every dialog's button at once; quitting or a full disk ends the run.
        env.showOneButton = [&presses](const std::string&, const std::string&, std::function<void()> onPress) {
            presses.push_back(std::move(onPress));
        };
        env.showLocalSpaceLackPopup = [&ended](std::function<void()>) { ended = true; };
        env.quitApp = [&ended] { ended = true; };
        auto environment = ContentBundleManager::InstallEnvironment(env);
        ContentBundleManager::Instance()->Initialize([&ended] { ended = true; });
        auto runUntilEnded = [&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!ended && std::chrono::steady_clock::now() < until) {
                engine.Frame(1.0 / 60.0);
                auto pending = std::move(presses);
                presses.clear();
                for (auto& press : pending) press();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            return ended;
        };
        fuzz::Require(runUntilEnded(), "the first-start pass ends");
        if (ContentBundleLoaderDownloadResource* art = ContentBundleManager::Instance()->downloadResource()) {
            ended = false;
            Subscription done = art->delegateDownloadComplete.Subscribe([&ended] { ended = true; });
            Subscription failed = art->delegateDownloadFail.Subscribe([&ended](auto) { ended = true; });
            art->Download({"Intro_041", "Intro_042"});
            fuzz::Require(runUntilEnded(), "the art download ends");
            if (auto intro = art->GetAssetFromContentBundle<bundle::TemplateAsset>("Intro_041")) (void)intro->data().size();
            SetDataAssetSource(std::make_shared<ContentBundleAssetSource>());
            TableManager tables;
            (void)tables.LoadAllData([] {});
            for (int32_t level = 1; level <= 3; ++level) (void)LoadLevelMap(level);
            SetDataAssetSource(nullptr);
        }
        ContentBundleManager::Instance()->UnloadAll();
    }
    ResetStaticState();
    return 0;
}
