// Switches from one level to the next behind a collection of transitions.
#pragma once

#include "engine/model/LevelManagerProxy.h"
#include "engine/transition/TransitionProxy.h"
#include "platform/core/Runtime.h"

namespace zorbel::assets {
class AssetManagerProgressEvent;
} // namespace zorbel::assets

namespace zorbel::engine {

/// A collection carries a switch when it is step-based and has at least three items. The first covers the old level,
/// which is destroyed at its end. The second shows while the new level loads and sets itself up. The rest play in
/// turn, and then the level starts. A request that comes during a switch replaces it.
class BaseLevelManagerMediator : public platform::Mediator, public virtual foundation::IDestroy {
public:
    static constexpr std::string_view NAME = "BaseLevelManager";

    enum State { STATE_INACTIVE, STATE_RUNNING_LEVEL, STATE_IN_TRANSITION };

    /// Without an asset manager it takes the engine's.
    explicit BaseLevelManagerMediator(Ref<platform::DisplayObjectContainer> container,
                                      Ref<assets::AssetManager> assetManager = nullptr);

    void onRegister() override;
    [[nodiscard]] std::vector<std::string_view> listNotificationInterests() const override;
    void handleNotification(const platform::Notification& notification) override;

    /// Starts the first level, which waits for this after `GAME_READY`.
    void start();
    [[nodiscard]] bool isWaitingForStart() const;
    void destroy() override;

    [[nodiscard]] static std::string_view getID() { return NAME; }
    /// The level layer.
    [[nodiscard]] Ref<platform::DisplayObjectContainer> getViewComponent() const { return _container; }

protected:
    void onCreate() override;
    /// Makes `_levelManagerProxy`, which is then registered.
    virtual void initLevelManagerProxy();

    virtual void displayLevel(const DisplayRequest& request);
    /// Hears the start and the end of every transition.
    virtual void handleTransition(std::string_view /*action*/, std::string_view /*transitionID*/) {}
    virtual void onFirstTransitionEnded(TransitionCollection& collection);
    /// Whether a level that needs no loading is set up before the second transition starts.
    [[nodiscard]] virtual bool initializesEarly() const { return _isSameLevel; }
    virtual void onLevelLoaded();
    virtual void onLevelInitialized();
    virtual void onSecondTransitionEnded();
    virtual void startNewLevel();

    /// The incoming level is loaded, and its set-up has not begun.
    [[nodiscard]] bool assertNewLevelCanBeInitialized() const;

    Ref<assets::AssetManager> _assetManager;
    Ref<LevelManagerProxy> _levelManagerProxy;

private:
    static constexpr int COVER_STEP = 0;
    static constexpr int LOADING_STEP = 1;
    static constexpr int MIN_STEPS = 3;
    static constexpr int MAX_FRAMES_FOR_PICTURES = 15;

    [[nodiscard]] Ref<TransitionCollection> chooseCollection(std::string_view id) const;
    void refuse(const std::string& reason);
    void beginSwitch(const Ref<AbstractLevelMediator>& level, const Ref<TransitionCollection>& collection);
    void removeNewLevelFromLoading();
    void initializeNewLevel();
    void abandonSwitch(std::string_view cause);
    void removeTransitionCollectionEnqueuer();
    /// The loading step is under way, and the incoming level has set itself up.
    [[nodiscard]] bool canEndLoadingStep() const;
    /// Keeps the loading screen up until the level behind it is rasterised, for at most so many frames.
    void awaitPictures(int frames);
    void checkTransitionState();
    void onProgress(assets::AssetManagerProgressEvent& event);
    void stopProgress();
    void onTransitionStep(TransitionManagerEvent& event);
    void onTransitionQueueComplete(TransitionEnqueuerEvent& event);

    const Ref<platform::DisplayObjectContainer> _container;
    const Ref<foundation::Logger> _logger = foundation::LogFactory::getLogger(NAME);
    const Ref<TransitionMediator> _transitions = create<TransitionMediator>();
    const Ref<TransitionCollectionEnqueuer> _player = _transitions->proxy().transitionCollectionEnqueuer();
    platform::Timeout _awaitedPictures;
    State _state = STATE_INACTIVE;
    bool _isSameLevel = false;
    /// Changes whenever a switch begins or ends. Levels and transitions may ask for another level at any time, so a
    /// step that has called them goes on only if this is still what it was.
    unsigned _switchSerial = 0;
};

} // namespace zorbel::engine
