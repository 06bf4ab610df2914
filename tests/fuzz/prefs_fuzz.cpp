// The preference store's file. The input is the record payload, sealed by the program with the store's
// signature and checksum so the search reaches the entries; the raw bytes are read as a file too.
#include <string>

#include "platform/io/Preferences.h"
#include "platform/io/RecordCodec.h"
#include "FuzzFile.h"
#include "FuzzSupport.h"

namespace {
// The store's own signature: a list of its entry records.
constexpr std::string_view kSignature = "[{PrefEntry}]";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mw::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mw;
    static fuzz::InputFile file("prefs");
    file.Write(data, size);
    { io::Preferences raw(file.path()); (void)raw.GetInt("key"); }

    const io::Bytes sealed = io::record_detail::Seal(kSignature, io::Bytes(data, data + size));
    file.Write(sealed.data(), sealed.size());
    io::Preferences prefs(file.path());
    prefs.SetAutoSave(false);
    for (const char* key : {"", "key", "appVersion", "volume"}) {
        (void)prefs.GetInt(key, 1);
        (void)prefs.GetFloat(key, 2);
        (void)prefs.GetString(key, "x");
    }
    return 0;
}
