// Builds the content bundles from source folders:
//   the data bundles (tables, level maps, tile sets) with their text manifests and platform manifest bundle,
//   written plain to the app package's "jsondata" folder and to the content server's JsonData tree;
//   the art bundles of the later dishes, written to the content server's DownloadResource tree.
//
//   mw_bundle_builder --platform Android --version 2.3.0
//       --data tables=content/tables --data tilesets=content/tilesets --data levels=content/levels:tilesets
//       --resources tools/bundle_builder/art
//       --package build/package/jsondata --server build/cdn [--stamp FILE]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/bundle/BundleWriter.h"

namespace fs = std::filesystem;
using mw::bundle::AssetSource;
using mw::bundle::BundleSource;

namespace {

// Turns command line options into bundles in memory, then writes those out as folders. Each --data
// value is parsed into a name, folder and dependencies, each subfolder of the resources folder is
// taken as an art bundle, and both kinds pass through CollectBundle. Names, paths and duplicate
// assets are checked on the complete sets before WriteSet clears any output folder, so input
// refused by those checks leaves earlier output in place. The exit code is 2 for a bad command
// line, 1 for refused input or a failed write, and 0 on success.
struct DataSpec {
    std::string name;
    fs::path dir;
    std::vector<std::string> dependencies;
};

// Changes only A to Z, whatever the locale; other bytes pass through as they are.
std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// The game takes only such names as file names; build nothing it would refuse.
bool IsGoodBundleName(const std::string& n, const std::string& platform) {
    if (n.empty() || n == "." || n == ".." || n == "temp" || n == "temp.tmp" || n == Lower(platform)) return false;
    // The size test must come first: for a shorter name the unsigned n.size() - 9 would wrap and
    // compare would throw.
    if (n.size() >= 9 && n.compare(n.size() - 9, 9, ".manifest") == 0) return false;
    // Capitals are refused, so a --data name must already be lower case, while art folder names
    // are lowered before they get here.
    return std::all_of(n.begin(), n.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
    });
}

// The text manifest is read as ASCII, one path a line after "- ", blanks dropped.
bool IsGoodAssetPath(const std::string& p) {
    if (p.find("- ") != std::string::npos) return false;
    // Where char is signed, bytes above 127 are negative and fail the first test; where it is
    // unsigned, they fail the second.
    return std::all_of(p.begin(), p.end(), [](char c) { return c > ' ' && c < 127; });
}

bool IsPackedExtension(const fs::path& file) {
    static const std::set<std::string> kPacked{".json", ".tmpl", ".png", ".ogg", ".wav", ".otf", ".ttf"};
    return kPacked.count(Lower(file.extension().string())) != 0;
}

bool ReadFile(const fs::path& p, std::vector<uint8_t>& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// One bundle from the files directly inside a folder, listed as "Bundles/<folder>/<file>", so that the
// folder part names the bundle.
bool CollectBundle(const std::string& name, const fs::path& dir, const std::vector<std::string>& deps,
                   BundleSource& out) {
    out.name = name;
    out.dependencies = deps;
    // Keeps the folder's own spelling when it differs from the bundle name only in case: bundle
    // "soup" from folder "Soup" lists "Bundles/Soup/...". Otherwise the bundle name stands in,
    // which also covers a path with a trailing slash, whose filename() is empty.
    const std::string folder = Lower(dir.filename().string()) == name ? dir.filename().string() : name;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        // Subfolders are not entered, and files with other extensions are skipped without a
        // message.
        if (e.is_regular_file() && IsPackedExtension(e.path())) files.push_back(e.path());
    }
    // Directory iteration has no fixed order; sorting keeps the asset order the same from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        AssetSource a;
        a.path = "Bundles/" + folder + "/" + f.filename().string();
        if (!IsGoodAssetPath(a.path)) {
            std::fprintf(stderr, "bundle_builder: %s: blanks, \"- \" or non-ASCII in the path\n", f.c_str());
            return false;
        }
        if (!ReadFile(f, a.bytes)) {
            std::fprintf(stderr, "bundle_builder: cannot read %s\n", f.c_str());
            return false;
        }
        out.assets.push_back(std::move(a));
    }
    return true;
}

// Asset names are found across every bundle of one kind, so they must not repeat.
bool CheckUniqueAssetNames(const std::vector<BundleSource>& set) {
    std::map<std::string, std::string> owner;
    for (const BundleSource& b : set) {
        for (const AssetSource& a : b.assets) {
            const auto type = mw::bundle::TypeForPath(a.path);
            // Only text and template assets must have unique names; other types may repeat them.
            if (type != mw::bundle::AssetType::Text && type != mw::bundle::AssetType::Template) continue;
            const std::string n = mw::bundle::AssetNameForPath(a.path);
            // emplace leaves an existing entry alone, so on a repeat it->second still names the
            // first bundle. Two files in one bundle that yield the same asset name are caught too.
            auto [it, fresh] = owner.emplace(n, b.name);
            if (!fresh) {
                std::fprintf(stderr, "bundle_builder: asset %s is in both %s and %s\n", n.c_str(), it->second.c_str(),
                             b.name.c_str());
                return false;
            }
        }
    }
    return true;
}

bool WriteSet(const fs::path& dir, const std::string& platform, const std::vector<BundleSource>& set) {
    std::error_code ec;
    // Everything in the folder goes, so bundles dropped since the last run do not linger. The
    // output folders must therefore hold nothing else.
    fs::remove_all(dir, ec);
    std::string error;
    if (!mw::bundle::WriteBundleSet(dir, platform, set, nullptr, &error)) {
        std::fprintf(stderr, "bundle_builder: %s\n", error.c_str());
        return false;
    }
    return true;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: mw_bundle_builder --platform NAME --version V [--data name=DIR[:dep,dep]]... "
                 "[--resources DIR] [--package DIR] [--server DIR] [--stamp FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string platform = "Android";
    std::string version;
    std::vector<DataSpec> data;
    fs::path resources, package, server, stamp;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option takes a value, so a last argument standing alone ends in the usage text.
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        if (arg == "--platform") {
            platform = value;
        } else if (arg == "--version") {
            version = value;
        } else if (arg == "--data") {
            // Splits at the first '=', so the folder path may itself contain one.
            const size_t eq = value.find('=');
            if (eq == std::string::npos) return Usage();
            DataSpec d;
            d.name = value.substr(0, eq);
            std::string rest = value.substr(eq + 1);
            // A ':' that ends the value names the dependencies; a folder path may hold none.
            const size_t colon = rest.rfind(':');
            // For "levels=content/levels:tilesets" the colon has no '/' after it, so the folder is
            // "content/levels" and the dependency "tilesets". A colon with a '/' after it stays
            // part of the path.
            if (colon != std::string::npos && rest.find('/', colon) == std::string::npos) {
                std::string deps = rest.substr(colon + 1);
                rest = rest.substr(0, colon);
                // Empty entries are dropped: "a,,b" gives a and b. With no comma left, comma
                // becomes the size, so p ends one past it and the loop stops.
                for (size_t p = 0; p <= deps.size();) {
                    size_t comma = deps.find(',', p);
                    if (comma == std::string::npos) comma = deps.size();
                    if (comma > p) d.dependencies.push_back(deps.substr(p, comma - p));
                    p = comma + 1;
                }
            }
            d.dir = rest;
            data.push_back(std::move(d));
        } else if (arg == "--resources") {
            resources = value;
        } else if (arg == "--package") {
            package = value;
        } else if (arg == "--server") {
            server = value;
        } else if (arg == "--stamp") {
            stamp = value;
        } else {
            return Usage();
        }
    }
    // The platform has a default but the version does not, so it is required even without
    // --server.
    if (version.empty() || platform.empty()) return Usage();

    std::vector<BundleSource> dataSet;
    std::set<std::string> dataNames;
    for (const DataSpec& d : data) {
        if (!IsGoodBundleName(d.name, platform)) {
            std::fprintf(stderr, "bundle_builder: bad bundle name '%s'\n", d.name.c_str());
            return 1;
        }
        // A missing data folder is only reported, and the build goes on without that bundle.
        if (!fs::is_directory(d.dir)) {
            std::fprintf(stderr, "bundle_builder: no folder %s, bundle %s left out\n", d.dir.c_str(), d.name.c_str());
            continue;
        }
        BundleSource b;
        if (!CollectBundle(d.name, d.dir, d.dependencies, b)) return 1;
        dataNames.insert(b.name);
        dataSet.push_back(std::move(b));
    }
    // A dependency on a bundle left out would point nowhere.
    for (BundleSource& b : dataSet) {
        // Runs once all data bundles are collected, since a bundle may depend on one given later
        // on the command line.
        std::erase_if(b.dependencies, [&](const std::string& dep) {
            if (dataNames.count(dep)) return false;
            std::fprintf(stderr, "bundle_builder: %s depends on %s, which is not built\n", b.name.c_str(), dep.c_str());
            return true;
        });
    }

    std::vector<BundleSource> resourceSet;
    // Without a resources folder the art set stays empty, and the server tree still gets its
    // DownloadResource set.
    if (!resources.empty() && fs::is_directory(resources)) {
        std::vector<fs::path> dirs;
        for (const auto& e : fs::directory_iterator(resources)) {
            if (e.is_directory()) dirs.push_back(e.path());
        }
        std::sort(dirs.begin(), dirs.end());
        for (const fs::path& dir : dirs) {
            const std::string name = Lower(dir.filename().string());
            if (!IsGoodBundleName(name, platform)) {
                std::fprintf(stderr, "bundle_builder: bad bundle folder '%s'\n", dir.c_str());
                return 1;
            }
            BundleSource b;
            if (!CollectBundle(name, dir, {}, b)) return 1;
            resourceSet.push_back(std::move(b));
        }
    }
    // The sets are checked separately, so a data asset and an art asset may share a name.
    if (!CheckUniqueAssetNames(dataSet) || !CheckUniqueAssetNames(resourceSet)) return 1;

    if (!package.empty() && !WriteSet(package, platform, dataSet)) return 1;
    if (!server.empty()) {
        // With the server folder build/cdn and version 2.3.0, the Android data set lands in
        // build/cdn/AssetBundles/2.3.0/JsonData/Android.
        const fs::path base = server / "AssetBundles" / version;
        if (!WriteSet(base / "JsonData" / platform, platform, dataSet)) return 1;
        if (!WriteSet(base / "DownloadResource" / platform, platform, resourceSet)) return 1;
    }
    std::printf("bundle_builder: %zu data bundles, %zu art bundles\n", dataSet.size(), resourceSet.size());
    // Comes last because every failure returns earlier, so a failed run never renews the stamp.
    if (!stamp.empty()) std::ofstream(stamp) << version << "\n";
    return 0;
}
