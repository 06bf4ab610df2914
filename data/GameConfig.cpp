/*
 * Holds the game's shared settings as static values: server addresses, camera layers, block sizes
 * and the block colour table. The install functions set addresses and layers through scope objects
 * handed to the caller, while block sizes are written directly from the board size. The versioned
 * server address is built from the installed one, so the install has to come first. A reset puts
 * the changeable values back to their starting state.
 */
#include "data/GameConfig.h"

#include <cmath>
#include <utility>

#include "platform/core/MainThread.h"

namespace mw {
namespace {

// Turns 0 to 255 channels into fractions with full opacity: (255, 154, 40) becomes about (1.0,
// 0.604, 0.157).
constexpr GameConfig::Color Rgb(int r, int g, int b) {
    return GameConfig::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
}

constexpr int32_t kDefaultBlockSize = 100;

}  // namespace

float GameConfig::fixedDeltaTime = 0.2f;
std::string GameConfig::GAME_SERVER_URL;
std::string GameConfig::CDN_SERVER_URL;
std::string GameConfig::gameServerURL;
int32_t GameConfig::CAMERA_DEFAULT_LAYER = 0;
int32_t GameConfig::CAMERA_GAME_EFFECT_LAYER = 0;
int32_t GameConfig::ORIGINAL_HALF_SIZE_X = 50;
int32_t GameConfig::ORIGINAL_HALF_SIZE_Y = 50;
int32_t GameConfig::blockSizeX = kDefaultBlockSize;
int32_t GameConfig::blockSizeY = kDefaultBlockSize;
int32_t GameConfig::blockSizeHalfX = kDefaultBlockSize / 2;
int32_t GameConfig::blockSizeHalfY = kDefaultBlockSize / 2;
int32_t GameConfig::blockSizeDouble = kDefaultBlockSize * 2;

// The position in the table is the colour index, so entries must not be reordered; repeated
// colours are separate indices.
const std::array<GameConfig::Color, GameConfig::BLOCK_COLOR_COUNT> GameConfig::blockColorList = {
    Rgb(117, 207, 49), Rgb(253, 106, 131), Rgb(255, 234, 98),  Rgb(226, 186, 89),  Rgb(150, 202, 73),
    Rgb(255, 154, 40), Rgb(247, 79, 62),   Rgb(253, 231, 179), Rgb(140, 94, 66),   Rgb(253, 231, 179),
    Rgb(252, 226, 192), Rgb(252, 119, 53), Rgb(247, 79, 62),   Rgb(115, 178, 55),  Rgb(255, 234, 96),
    Rgb(115, 49, 71),  Rgb(129, 189, 64),  Rgb(255, 235, 96),  Rgb(255, 154, 40),  Rgb(255, 117, 114),
    Rgb(247, 79, 62),  Rgb(213, 195, 185), Rgb(171, 226, 53),  Rgb(197, 85, 61),   Rgb(255, 213, 76),
    Rgb(255, 219, 195), Rgb(255, 241, 207), Rgb(109, 104, 148), Rgb(223, 142, 69), Rgb(168, 77, 44),
    Rgb(255, 234, 170), Rgb(244, 202, 94), Rgb(225, 206, 165), Rgb(228, 158, 98),  Rgb(237, 176, 76),
    Rgb(131, 121, 53), Rgb(247, 81, 49),   Rgb(255, 222, 116), Rgb(68, 151, 103),  Rgb(217, 143, 15),
    Rgb(255, 162, 137), Rgb(255, 237, 81),
};

// Must run on the main thread. The versioned address is set to empty here, so SetGameServerURL has
// to be called afterwards.
GameConfig::ServerAddressScope GameConfig::InstallServerAddresses(std::string gameServer, std::string contentServer) {
    MW_ASSERT_MAIN_THREAD();
    return ServerAddressScope{Scoped<std::string>(GAME_SERVER_URL, std::move(gameServer)),
                              Scoped<std::string>(CDN_SERVER_URL, std::move(contentServer)),
                              Scoped<std::string>(gameServerURL, std::string())};
}

// For version 12 this appends "12/". Nothing is put between the base address and the number, so
// the base must bring its own separator.
void GameConfig::SetGameServerURL(int32_t nVersion) {
    gameServerURL = GAME_SERVER_URL + std::to_string(nVersion) + "/";
}

GameConfig::CameraLayerScope GameConfig::InstallCameraLayers(int32_t defaultLayer, int32_t gameEffectLayer) {
    MW_ASSERT_MAIN_THREAD();
    return CameraLayerScope{Scoped<int32_t>(CAMERA_DEFAULT_LAYER, defaultLayer),
                            Scoped<int32_t>(CAMERA_GAME_EFFECT_LAYER, gameEffectLayer)};
}

// Larger boards get smaller blocks: up to 6 gives 100, 7 gives 91, 8 gives 83, and 9 or more keeps
// the initial 75. Zero and negative sizes fall into the first case.
void GameConfig::SetBlockSize(int32_t nSize) {
    int32_t size = 75;
    if (nSize <= 6) {
        size = 100;
    } else if (nSize == 7) {
        size = 91;
    } else if (nSize == 8) {
        size = 83;
    }
    blockSizeX = blockSizeY = size;
    // Halves round to the even neighbour: 45.5 -> 46, 41.5 -> 42, 37.5 -> 38.
    const auto half = static_cast<int32_t>(std::nearbyint(size * 0.5));
    blockSizeHalfX = blockSizeHalfY = half;
}

// Returns a pointer into the constant table, which the caller must not free, or null for an index
// outside it, negative ones included.
const GameConfig::Color* GameConfig::GetBlockColor(int32_t colorIndex) {
    if (colorIndex < 0 || colorIndex >= BLOCK_COLOR_COUNT) return nullptr;
    return &blockColorList[static_cast<size_t>(colorIndex)];
}

void GameConfig::ResetToDefaults() {
    fixedDeltaTime = 0.2f;
    GAME_SERVER_URL.clear();
    CDN_SERVER_URL.clear();
    gameServerURL.clear();
    CAMERA_DEFAULT_LAYER = 0;
    CAMERA_GAME_EFFECT_LAYER = 0;
    ORIGINAL_HALF_SIZE_X = ORIGINAL_HALF_SIZE_Y = 50;
    blockSizeX = blockSizeY = kDefaultBlockSize;
    blockSizeHalfX = blockSizeHalfY = kDefaultBlockSize / 2;
    blockSizeDouble = kDefaultBlockSize * 2;
}

}  // namespace mw
