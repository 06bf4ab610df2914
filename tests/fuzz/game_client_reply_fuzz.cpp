// The game-server client's reading of replies: one text read into each reply record, and the token of
// a VERIFY reply read for its times, as the client does with what any server sends.
#include <string>

#include "online/AccessToken.h"
#include "online/GameServerRecords.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mw::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using mw::fuzz::Require;
    if (size > 65536) return 0;
    const std::string_view text = mw::fuzz::Text(data, size);
    mw::PacketRes packet;
    const bool framed = mw::TryGetPacketFromString(text, packet);
    mw::ConfigRes config;
    mw::TryGetPacketFromString(text, config);
    mw::GoodsRes goods;
    if (!mw::TryGetPacketFromString(text, goods)) {
        Require(!goods.user && !goods.item && !goods.booster && !goods.deco && !goods.challenge,
                "a reply that cannot be read leaves no goods behind");
    }
    mw::VerifyRes verify;
    if (mw::TryGetPacketFromString(text, verify)) {
        Require(framed, "a reply readable as VERIFY's is readable as a plain reply");
        if (auto times = mw::AccessToken::ReadTimes(verify.access_token)) (void)times->exp;
    }
    mw::AccessToken::ReadTimes(text);
    return 0;
}
