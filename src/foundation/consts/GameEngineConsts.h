// The engine's vocabulary: its notifications, its events and the ids of its own assets.
#pragma once

#include <string_view>

namespace zorbel::foundation::GameEngineConsts {

// Notifications.
inline constexpr std::string_view GAME_ENGINE_CONSTRUCT = "__gameEngine__Construct";
// A `string_view` compares by its characters, so two constants with the same text would be one
// notification. The shared prefix keeps these apart from names that a game picks for itself.
inline constexpr std::string_view GAME_ENGINE_SET_MANAGERS = "__gameEngine__SetManagers";
inline constexpr std::string_view GAME_ENGINE_SPAWN_CONSOLE = "__gameEngine__SpawnConsole";
inline constexpr std::string_view GAME_ENGINE_INIT = "__gameEngine__Init";
inline constexpr std::string_view LEVEL_MANAGER_INIT = "__gameEngine__LevelManagerInit";
inline constexpr std::string_view LEVEL_MANAGER_PROXY_INITIALIZED = "__gameEngine__LevelManagerProxyInitialized";
// Loading comes before set-up: a level's set-up can begin only once the level is loaded.
inline constexpr std::string_view LEVEL_LOADED = "__gameEngine__LevelLoaded";
inline constexpr std::string_view LEVEL_INITIALIZED = "__gameEngine__LevelInitialized";
// The text has a small `l` after the prefix, unlike its neighbours, so a literal typed by their
// pattern would not match.
inline constexpr std::string_view LEVEL_MANAGER_START = "__gameEngine__levelManagerStart";
inline constexpr std::string_view DISPLAY_LEVEL = "__gameEngine__DisplayLevel";
// One notification carries three commands, so a receiver has to look at its type. `DESTROY` is one
// of them, though this name speaks only of sleep and wake-up.
inline constexpr std::string_view SW_COMMAND = "__gameEngine__SleepWakeupCommand";
inline constexpr std::string_view CONFIG_XMLS_LOADED = "__gameEngine__ConfigXMLsLoaded";
inline constexpr std::string_view GLOBAL_PACKAGE_LOADED = "__gameEngine__GlobalPackageLoaded";
inline constexpr std::string_view APP_VER_CREATED = "__gameEngine__AppVerCreated";

// The types of an `SW_COMMAND` notification.
inline constexpr std::string_view SLEEP = "__gameEngine__Sleep";
inline constexpr std::string_view WAKEUP = "__gameEngine__Wakeup";
inline constexpr std::string_view DESTROY = "__gameEngine__Destroy";

// Plain events.
inline constexpr std::string_view GAME_READY = "__gameEngine__GameReady";
// The text shortens `VERSION` to `Ver`, so it cannot be worked out from the constant's name.
inline constexpr std::string_view INVALID_APP_VERSION_COOKIE = "__gameEngine__InvalidAppVerCookie";

// The global package, and the configuration files in it.
inline constexpr std::string_view GLOBAL_PACKAGE_NAME = "__gameEngine__GlobalPackage";
inline constexpr std::string_view GLOBAL_XML_SETTINGS = "__gameEngine__GlobalXMLSettings";
inline constexpr std::string_view GLOBAL_XML_ASSET = "__gameEngine__GlobalXMLAsset";
inline constexpr std::string_view GLOBAL_XML_LOGIC = "__gameEngine__GlobalXMLLogic";

// The configuration files in each level's package.
inline constexpr std::string_view LEVEL_XML_SETTINGS = "__gameEngine__LevelXMLSettings";
// The ids are the same in every level's package, so an id alone does not tell which level's file
// is meant.
inline constexpr std::string_view LEVEL_XML_ASSET = "__gameEngine__LevelXMLAsset";
inline constexpr std::string_view LEVEL_XML_LOGIC = "__gameEngine__LevelXMLLogic";

} // namespace zorbel::foundation::GameEngineConsts
