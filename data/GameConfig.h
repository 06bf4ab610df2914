#pragma once
// Build and layout constants of the game. Tuning numbers that change without a new build live in the
// config table instead. Only the cell size (SetBlockSize) and the server addresses change after start-up.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Scoped.h"

namespace mw {

class GameConfig {
public:
    GameConfig() = delete;

    struct Color {
        float r, g, b, a;
    };

    // Content and device.
    static constexpr std::string_view DEV_VERSION = "2.3.0";
    static constexpr int32_t BUNDLE_VERSION_CODE = 42;
    static constexpr int32_t DEFAULT_LANGUAGE = 10;  // the engine's system-language value for English

    // Design screen and render layers.
    static constexpr float DESIRED_WIDTH = 720.0f;
    static constexpr float DESIRED_HEIGHT = 1280.0f;
    static constexpr float HALF_DESIRED_WIDTH = 360.0f;
    static constexpr float HALF_DESIRED_HEIGHT = 640.0f;
    static constexpr std::string_view CAMERA_DEFAULT = "Default";
    static constexpr std::string_view CAMERA_UI = "UI";
    static constexpr std::string_view CAMERA_HIGHLIGHT = "Highlight";
    static constexpr std::string_view CAMERA_GAME_EFFECT = "GameEffect";

    // Board geometry and depth.
    static constexpr int32_t BOARD_MAX_SIZE = 9;
    static constexpr float BOARD_MAX_SIZE_FLOAT = 9.0f;
    static constexpr int32_t ORIGINAL_SIZE_X = 100;
    static constexpr int32_t ORIGINAL_SIZE_Y = 100;
    static constexpr float DECREASE_SCALE = 0.75f;
    static constexpr float BLOCK_Z = 1000.0f;
    static constexpr float BLOCK_Z_HALF = 500.0f;
    static constexpr float TILE_Z = 5000.0f;
    static constexpr float BLOCk_EXPLODE_AREA = 245.0f;
    static constexpr int32_t MAP_DATA_RANGE = 10;

    // Group sizes.
    static constexpr int32_t NORMAL_COUNT_MIN = 2;
    static constexpr int32_t LINE_COUNT_MIN = 5;
    static constexpr int32_t RANGE_COUNT_MIN = 7;
    static constexpr int32_t COLOR_COUNT_MIN = 9;

    // Board timings, seconds.
    static constexpr float BLOCK_EXPLODE_WAIT = 0.2f;
    static constexpr float BLOCK_CREATE_SPECIAL = 0.4f;
    static constexpr float BLOCK_GATHER_AT_COLOR = 1.0f;
    static constexpr float SPECIAL_LINE_EXPLODE_INIT = 0.35f;
    static constexpr float SPECIAL_LINE_EXPLODE_DIFF = 0.07f;
    static constexpr float SPECIAL_EXPLODE_DIFF = 0.1f;
    static constexpr float SPECIAL_COLOR_DIFF = 0.05f;
    static constexpr float FALL_SPEED = 0.3f;
    static constexpr float SHUFFLE_MOVE = 0.7f;

    // Dishes and levels.
    static constexpr int32_t FIRST_FOOD_LEVEL_RANGE = 10;
    static constexpr int32_t FOOD_LEVEL_RANGE = 15;
    static constexpr int32_t DOWNLOAD_RESOURCE_FOOD_INDEX = 40;
    static constexpr int32_t FAIL_COUNT_FOR_SKIP = 5;
    static constexpr int32_t SHUFFLE_USE_COUNT = 3;

    // Timers and rewards.
    static constexpr int32_t TIMER_ID_ROULETTE = 12;
    static constexpr int32_t CHALLENGE_REWARD1 = 3;
    static constexpr int32_t CHALLENGE_REWARD2 = 5;

    static constexpr int32_t BLOCK_COLOR_COUNT = 42;

    // Static fields (the names the rest of the game reads).
    static float fixedDeltaTime;
    static std::string GAME_SERVER_URL;  // HTTPS base of the game server, its path ending in "/v"
    static std::string CDN_SERVER_URL;   // HTTPS base of the content server, ending in "/"
    static std::string gameServerURL;    // GAME_SERVER_URL + server version + "/", set at start-up
    static int32_t CAMERA_DEFAULT_LAYER;
    static int32_t CAMERA_GAME_EFFECT_LAYER;
    static int32_t ORIGINAL_HALF_SIZE_X;
    static int32_t ORIGINAL_HALF_SIZE_Y;
    static int32_t blockSizeX;
    static int32_t blockSizeY;
    static int32_t blockSizeHalfX;
    static int32_t blockSizeHalfY;
    static int32_t blockSizeDouble;
    static const std::array<Color, BLOCK_COLOR_COUNT> blockColorList;

    // The two base addresses come from the settings, installed by the app for as long as it runs. The
    // versioned address starts empty under them (the start-up chain builds it) and goes with them.
    struct ServerAddressScope {
        Scoped<std::string> gameServer, contentServer, versionedGameServer;
    };
    [[nodiscard]] static ServerAddressScope InstallServerAddresses(std::string gameServer, std::string contentServer);
    // gameServerURL := GAME_SERVER_URL + nVersion + "/" (the config table's server version row).
    static void SetGameServerURL(int32_t nVersion);
    // The render layer numbers of "Default" and "GameEffect", looked up by the app at start-up.
    struct CameraLayerScope {
        Scoped<int32_t> defaultLayer, gameEffectLayer;
    };
    [[nodiscard]] static CameraLayerScope InstallCameraLayers(int32_t defaultLayer, int32_t gameEffectLayer);

    // Cell size from the larger board dimension: 100 up to 6, 91 for 7, 83 for 8, 75 from 9 on.
    static void SetBlockSize(int32_t nSize);

    // The colour of a colour index, or nothing outside 0..41 (indexes come from level maps).
    static const Color* GetBlockColor(int32_t colorIndex);

    // Back to the values after start-up's static initialisation; the restart never calls it (tests do).
    static void ResetToDefaults();
};

}  // namespace mw
