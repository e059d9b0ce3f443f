// The services that the engine runs on, and the bodies of its notifications.
#pragma once

#include "platform/core/Value.h"

namespace zorbel::platform {
class DisplayObjectContainer;
} // namespace zorbel::platform

namespace zorbel::assets {
class AssetManager;
class FontManager;
class LocalizationManager;
} // namespace zorbel::assets

namespace zorbel::sound {
class SoundEnqueuer;
class SoundManager;
} // namespace zorbel::sound

namespace zorbel::engine {

class BaseLevelManagerMediator;
class IConsole;

/// The body of `GAME_ENGINE_SET_MANAGERS`. The engine makes those that are left out, and destroys only those.
struct Managers {
    Ref<assets::AssetManager> assetManager;
    /// Counts only together with its locker.
    Ref<sound::SoundManager> soundManager;
    Ref<const void> soundLocker;
    Ref<BaseLevelManagerMediator> levelManager;
    /// Counts only in debug mode.
    Ref<IConsole> console;
    Ref<assets::LocalizationManager> localizationManager;
    Ref<assets::FontManager> fontManager;
    Ref<sound::SoundEnqueuer> soundEnqueuer;
};

/// The body of `GAME_ENGINE_CONSTRUCT`. Without a root, the main object must be a container.
struct ConstructRequest {
    Ref<platform::Object> main;
    Ref<platform::DisplayObjectContainer> root;
};

/// The configuration files of the app or of a level; the body of `GAME_ENGINE_INIT`. An empty path is skipped.
struct ConfigPaths {
    std::string settings;
    std::string assets;
    std::string logic;
};

/// The body of `DISPLAY_LEVEL`.
struct DisplayRequest {
    std::string levelName;
    /// Empty for the first collection of the logic file.
    std::string tranCollectionID;
    /// Keeps the level that is left out of the go-back history.
    bool dontPush = false;
    platform::Arguments initParams;
};

} // namespace zorbel::engine
