// Loading the data bundles at start-up: the whole pass (platform manifest, the check of every local
// bundle and manifest, the registration) followed by loading the ten tables, and the AES work inside it.
// Reads the package folder the build makes from content/ (<build>/package/jsondata).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "data/bundles/ContentBundleAssetSource.h"
#include "data/bundles/ContentBundleManager.h"
#include "data/table/TableManager.h"
#include "platform/core/Log.h"
#include "platform/crypto/Aes.h"
#include "platform/engine/Engine.h"
#include "platform/io/Files.h"
#include "platform/io/Preferences.h"
#include "platform/net/Http.h"
#include "platform/settings/Settings.h"

namespace {

namespace fs = std::filesystem;

fs::path BuildDir() {
    if (const char* b = std::getenv("MW_BINARY_DIR")) return b;
    return fs::canonical("/proc/self/exe").parent_path().parent_path();
}

// One seeded data folder shared by every benchmark, as a device has it after its first start.
struct Device {
    Device() {
        mw::log::SetSink([](const mw::log::Entry&) {});
        root = fs::temp_directory_path() / ("mw_bench_bundles_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        prefs = std::make_unique<mw::io::Preferences>((root / "prefs").string());
        env.persistentDataFolder = (root / "persist").string();
        env.packageFolder = (BuildDir() / "package").string();
        env.cdnBaseUrl = "http://127.0.0.1:9/";  // nothing listens: the pass works from the local copies
        env.http = &http;
        env.devicePreferences = prefs.get();
        installed = mw::ContentBundleManager::InstallEnvironment(env);
        ok = fs::exists(fs::path(env.packageFolder) / "jsondata/Android") && Start() && LoadTables();
        mw::ContentBundleManager::Release();
        engine.Frame(0.0);
    }
    ~Device() { fs::remove_all(root); }

    bool Start() {
        bool ready = false;
        mw::ContentBundleManager::Instance()->Initialize([&ready] { ready = true; });
        while (!ready) engine.Frame(1.0 / 60.0);
        mw::SetDataAssetSource(std::make_shared<mw::ContentBundleAssetSource>());
        return mw::ContentBundleManager::Instance()->jsonData()->records().size() == 3;
    }
    bool LoadTables() {
        mw::TableManager tables;
        return tables.LoadAllData([] {}).ok;
    }
    std::string Local(const std::string& file) const { return env.persistentDataFolder + "/JsonData/" + file; }

    fs::path root;
    mw::Engine engine;
    mw::net::HttpClient http{mw::net::HttpOptions{1.0, 2.0}};
    std::unique_ptr<mw::io::Preferences> prefs;
    mw::ContentBundleEnvironment env;
    mw::Scoped<std::optional<mw::ContentBundleEnvironment>> installed;
    bool ok = false;
};

Device& TheDevice() {
    static Device d;
    return d;
}

// A start of the main scene: the data-bundle pass, then the tables through the bundles.
void BM_StartupDataBundles(benchmark::State& state) {
    Device& d = TheDevice();
    if (!d.ok) return state.SkipWithError("the package folder is missing: build the content bundles first");
    for (auto _ : state) {
        bool ok = d.Start() && d.LoadTables();
        mw::ContentBundleManager::Instance()->UnloadAll();
        mw::ContentBundleManager::Release();
        d.engine.Frame(0.0);
        if (!ok) return state.SkipWithError("start-up failed");
    }
}
BENCHMARK(BM_StartupDataBundles)->Unit(benchmark::kMillisecond);

// The tables alone, once the pass has registered the assets: decrypt and parse the bundle, read the JSON.
void BM_LoadTablesFromBundles(benchmark::State& state) {
    Device& d = TheDevice();
    if (!d.ok || !d.Start()) return state.SkipWithError("start-up failed");
    for (auto _ : state) {
        if (!d.LoadTables()) return state.SkipWithError("tables failed");
        mw::ContentBundleManager::Instance()->UnloadAll();
    }
    mw::ContentBundleManager::Release();
    d.engine.Frame(0.0);
}
BENCHMARK(BM_LoadTablesFromBundles)->Unit(benchmark::kMillisecond);

// The decryptions one start makes: every manifest twice (check, registration), every bundle once
// (check) and the tables bundle once more (its load). Compare with BM_StartupDataBundles for the share.
void BM_AesDecryptionsOfOneStart(benchmark::State& state) {
    Device& d = TheDevice();
    if (!d.ok) return state.SkipWithError("no seeded folder");
    auto key = mw::crypto::KeyFromPassword(mw::Settings{}.bundlePassword);
    std::vector<std::string> files;
    for (const char* b : {"tables", "levels", "tilesets"}) {
        files.push_back(d.Local(std::string(b) + ".manifest"));
        files.push_back(d.Local(std::string(b) + ".manifest"));
        files.push_back(d.Local(b));
    }
    files.push_back(d.Local("tables"));
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& f : files) {
            mw::io::Bytes out;
            if (!mw::crypto::DecryptFile(mw::io::DefaultFiles(), f, *key, *key, out)) {
                return state.SkipWithError("decrypt failed");
            }
            bytes += static_cast<int64_t>(out.size());
        }
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_AesDecryptionsOfOneStart)->Unit(benchmark::kMillisecond);

// The same decryptions from memory: the cipher alone, without reading the files.
void BM_AesCipherOfOneStart(benchmark::State& state) {
    Device& d = TheDevice();
    if (!d.ok) return state.SkipWithError("no seeded folder");
    auto key = mw::crypto::KeyFromPassword(mw::Settings{}.bundlePassword);
    std::vector<mw::io::Bytes> ciphers;
    for (const char* b : {"tables", "levels", "tilesets"}) {
        mw::io::Bytes m, f;
        mw::io::DefaultFiles().ReadFile(d.Local(std::string(b) + ".manifest"), m);
        mw::io::DefaultFiles().ReadFile(d.Local(b), f);
        ciphers.push_back(m);
        ciphers.push_back(m);
        ciphers.push_back(f);
        if (std::string(b) == "tables") ciphers.push_back(f);
    }
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const auto& c : ciphers) {
            mw::io::Bytes out;
            if (!mw::crypto::Decrypt(c, *key, *key, out)) return state.SkipWithError("decrypt failed");
            bytes += static_cast<int64_t>(out.size());
        }
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_AesCipherOfOneStart)->Unit(benchmark::kMillisecond);

}  // namespace
