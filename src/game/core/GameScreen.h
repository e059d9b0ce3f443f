// What the map and the six levels do alike: their files, their movie and actions, the back button, and leaving.
#pragma once

#include "engine/view/AbstractLevelMediator.h"
#include "game/core/Scene.h"
#include "game/core/Voices.h"

namespace zorbel::ui {
class BackButton;
} // namespace zorbel::ui

namespace zorbel::game {

class LevelProxy final : public engine::AbstractLevelProxy {
public:
    using AbstractLevelProxy::AbstractLevelProxy;

    // Null when the file has not loaded.
    [[nodiscard]] platform::Xml getLogicXML() const;
    [[nodiscard]] platform::Xml getActionXML() const { return getXML("actionsXML"); }
};

/// Every screen stays registered for the life of the app, and hears notifications only during a visit.
class GameScreen : public engine::AbstractLevelMediator {
public:
    void init(const platform::Arguments& arguments) final;
    void start() final;
    void sleep() final;
    void wakeup() final;
    void destroy() final;

    [[nodiscard]] std::vector<std::string_view> listNotificationInterests() const final;
    void handleNotification(const platform::Notification& notification) final;

protected:
    /// The files lie in "levels/<folder>/xml".
    GameScreen(std::string_view id, std::string_view folder, Ref<platform::Sprite> view);

    /// Builds the screen's own parts on `_scene`.
    virtual void setUp() = 0;
    virtual void begin() = 0;
    virtual void onSleep() = 0;
    virtual void onWakeup() = 0;
    /// Also follows a `setUp` that threw, or was never reached.
    virtual void tearDown() = 0;
    [[nodiscard]] virtual std::vector<std::string_view> ownInterests() const = 0;
    virtual void onNotification(const platform::Notification& notification) = 0;
    virtual void onBack() = 0;

    /// The loading screen is closing over this one. Its voices play on till then, and keys still arrive.
    [[nodiscard]] bool isLeaving() const;
    /// Does nothing once the screen is being left. Without a collection the engine's first one runs.
    void leaveFor(std::string_view levelId, std::string_view transitionCollectionId = {});
    [[nodiscard]] const std::string& language() const;
    [[nodiscard]] std::string soundPackageId() const { return _levelProxy->packageId() + ".sounds"; }

    Scene _scene;
    /// The voice whose end the screen waits for.
    const Ref<AwaitedVoice> _voice = create<AwaitedVoice>();

private:
    [[nodiscard]] Ref<engine::AbstractLevelProxy> createProxy() final { return create<LevelProxy>(getID()); }
    [[nodiscard]] std::string getCfgPathSettings() const final { return {}; }
    [[nodiscard]] std::string getCfgPathAssets() const final { return _xmlFolder + "assets.xml"; }
    [[nodiscard]] std::string getCfgPathLogic() const final { return _xmlFolder + "logic.xml"; }

    void buildScene();
    void addBackButton();
    void fitToStage();

    const std::string _xmlFolder;
    Ref<ui::BackButton> _backBtn;
    WeakRef<platform::MovieClip> _backClip;
};

/// A level's visit: it is counted, timed, scored and reported.
class GameLevel : public GameScreen {
protected:
    GameLevel(int number, std::string_view id, Ref<platform::Sprite> view);

    /// The first two visits are a beginner's.
    virtual void setUpPlay(bool isBeginner) = 0;
    /// The intro is the tutorial on the first visit.
    virtual void beginPlay(std::string_view intro) = 0;
    virtual void tearDownPlay() = 0;

    /// The voice with which a visit's first run begins.
    [[nodiscard]] static std::string_view firstRunVoice(bool isBeginner) {
        return isBeginner ? "introRun01" : "introRun02";
    }
    /// The numbers from 1 to `highest`, shuffled.
    [[nodiscard]] static std::vector<int> drawTargets(int highest);

    void countAnswers(int right, int wrong);
    void countAnswer(bool right) { countAnswers(right ? 1 : 0, right ? 0 : 1); }
    /// Scores the visit, records a win and reports the result. Gives the outro that goes with it.
    [[nodiscard]] std::string_view judgeVisit();
    void returnToMap();

    /// Counts from 1.
    int _currentRunIndex = 1;

private:
    void setUp() final;
    void begin() final;
    void tearDown() final;
    void onBack() final;
    void report(std::string_view action, int value) const;

    const int _number;
    int _answers = 0;
    int _mistakes = 0;
};

} // namespace zorbel::game
