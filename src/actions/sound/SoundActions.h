// The two actions that play sound.
#pragma once

#include "actions/core/AbstractAction.h"

namespace zorbel::sound {
class SoundEnqueuer;
class SoundQueue;
class SoundQueueEvent;
class SoundSyncManager;
class SoundSyncManagerEvent;
} // namespace zorbel::sound

namespace zorbel::actions {

struct SoundPlayOptions {
    /// The voice channel by default.
    int channelID = 0;
    int priority = 0;
    /// 0 and NaN stand for full volume.
    double volume = 1;
    /// 0 is endless; less than 0 plays once.
    int loops = 1;
};

/// Plays registered sounds one after another. It ends with "stopped" when they are displaced or refused.
class SoundPlayAction final : public AbstractAction {
public:
    static constexpr std::string_view PARSER_ID = "sound-play";
    static Ref<IAction> parseFromXML(const ActionDescription& description, ActionXMLParser& parser);

    SoundPlayAction(std::string_view id, Ref<sound::SoundEnqueuer> enqueuer, std::vector<std::string> soundIDs,
                    const SoundPlayOptions& options = {});

    /// Throws for an empty list, and while the action runs.
    void setSoundIDs(std::vector<std::string> soundIDs);
    [[nodiscard]] std::string toString() const override;

private:
    void prepare() override;
    void beginCycle() override;
    void halt() override;
    void onPause() override;
    void onResume() override;
    void release() override { _enqueuer.reset(); }

    [[nodiscard]] std::string queueName() const { return getID() + "generatedQueue"; }
    void onQueueComplete(const sound::SoundQueueEvent& event);
    /// Ends the run under way; false when there was none.
    bool releaseQueue();

    Ref<sound::SoundEnqueuer> _enqueuer;
    std::vector<std::string> _soundIDs;
    SoundPlayOptions _options;
    Ref<sound::SoundQueue> _queue;
};

/// Plays a queue of a sync manager, and lasts as long as it does.
class SoundSyncQueueAction final : public AbstractAction {
public:
    static constexpr std::string_view PARSER_ID = "sound-sync";
    static Ref<IAction> parseFromXML(const ActionDescription& description, ActionXMLParser& parser);

    /// A channel of 0 or less is the voice channel.
    SoundSyncQueueAction(std::string_view id, Ref<sound::SoundSyncManager> manager, std::string queueID,
                         int channelID = -1);

    [[nodiscard]] std::string toString() const override;

private:
    void beginCycle() override;
    void halt() override;
    void onPause() override;
    void onResume() override;
    void release() override { _manager.reset(); }

    void onQueueComplete(const sound::SoundSyncManagerEvent& event);

    Ref<sound::SoundSyncManager> _manager;
    std::string _queueID;
    int _channelID;
    bool _playing = false;
};

} // namespace zorbel::actions
