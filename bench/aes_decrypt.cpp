// Decryption speed of the local bundle store's cipher (AES-128-CBC, PKCS7) over a 16 MB buffer, the
// size of a large data bundle. Compare with `openssl speed -evp aes-128-cbc -decrypt` on the same machine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/crypto/Aes.h"

namespace {

constexpr std::size_t kSize = 16u << 20;

const mw::crypto::Bytes& Ciphertext() {
    static const mw::crypto::Bytes cipher = [] {
        mw::crypto::Bytes plain(kSize);
        std::uint32_t x = 12345;
        for (auto& b : plain) {
            x = x * 1664525u + 1013904223u;
            b = static_cast<std::uint8_t>(x >> 24);
        }
        mw::crypto::Bytes out;
        auto key = *mw::crypto::KeyFromPassword("Mw7cQ2pZ");
        mw::crypto::Encrypt(plain, key, key, out);
        return out;
    }();
    return cipher;
}

void BM_AesDecrypt16MB(benchmark::State& state) {
    const auto& cipher = Ciphertext();
    auto key = *mw::crypto::KeyFromPassword("Mw7cQ2pZ");
    mw::crypto::Bytes plain;
    for (auto _ : state) {
        auto s = mw::crypto::Decrypt(cipher, key, key, plain);
        if (!s) state.SkipWithError(s.message.c_str());
        benchmark::DoNotOptimize(plain.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(cipher.size()));
    // Peak working memory: the ciphertext plus the plaintext it becomes.
    state.counters["working_MB"] = static_cast<double>(cipher.size() + plain.capacity()) / (1 << 20);
}
BENCHMARK(BM_AesDecrypt16MB)->Unit(benchmark::kMillisecond);

}  // namespace
