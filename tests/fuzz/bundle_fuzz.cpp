// Bundle files. The input is a bundle without its digest: the program appends the SHA-256 a good file
// would carry, so the search gets past the digest to the table and the assets, then takes every asset
// out of it. The raw bytes go through the load as they stand too.
#include <span>
#include <string>
#include <vector>

#include "platform/bundle/Bundle.h"
#include "platform/crypto/Hash.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mw::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mw;
    const std::span<const uint8_t> raw(data, size);
    (void)bundle::Bundle::LoadFromMemory(raw);

    std::vector<uint8_t> bytes(data, data + size);
    const crypto::Digest256 digest = crypto::Sha256(raw);
    bytes.insert(bytes.end(), digest.begin(), digest.end());
    const bool wellFormed = bundle::Bundle::IsWellFormed(bytes);
    std::string error;
    auto loaded = bundle::Bundle::LoadFromMemory(std::move(bytes), &error);
    fuzz::Require(!loaded || wellFormed, "only a well-formed bundle loads");
    if (!loaded) return 0;
    for (const std::string& name : loaded->GetAllAssetNames()) {
        auto asset = loaded->LoadAsset<bundle::Asset>(name);
        if (auto text = loaded->LoadAsset<bundle::TextAsset>(name)) (void)text->text().size();
        if (auto tmpl = loaded->LoadAsset<bundle::TemplateAsset>(name)) (void)tmpl->data().dump();
        if (auto binary = loaded->LoadAsset<bundle::BinaryAsset>(name)) (void)binary->bytes().size();
    }
    if (auto manifest = loaded->LoadManifest()) {
        for (const std::string& name : manifest->manifest().GetAllBundles()) {
            (void)manifest->manifest().GetDirectDependencies(name);
        }
    }
    loaded->Unload(true);
    return 0;
}
