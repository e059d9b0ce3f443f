// A list of sound ids to be played one after another, and the event that reports its end.
#pragma once

#include "foundation/collection/Collection.h"
#include "platform/core/Event.h"

namespace zorbel::sound {

class SoundQueue final : public foundation::CursorCollection<std::string> {
public:
    using CursorCollection::CursorCollection;

    /// The same queue with a fresh cursor. Throws once the queue is destroyed.
    [[nodiscard]] Ref<SoundQueue> clone() const;
    void destroy() override;

    [[nodiscard]] double getQueueVolume() const { return _queueVolume; }
    void setQueueVolume(double volume) { _queueVolume = volume; }
    [[nodiscard]] int getQueuePriority() const { return _queuePriority; }
    void setQueuePriority(int priority) { _queuePriority = priority; }
    [[nodiscard]] int getQueueChannelID() const { return _queueChannelID; }
    void setQueueChannelID(int channel) { _queueChannelID = channel; }

private:
    double _queueVolume = 1;
    int _queuePriority = 0;
    int _queueChannelID = 0;
    bool _destroyed = false;
};

class SoundQueueEvent : public platform::EventOf<SoundQueueEvent> {
public:
    static constexpr std::string_view QUEUE_COMPLETE = "soundQueue_Complete";

    SoundQueueEvent(std::string_view queueID, int channelID, bool forced = false)
        : EventOf(QUEUE_COMPLETE, {.cancelable = true}), _queueID(queueID), _channelID(channelID), _forced(forced) {}

    [[nodiscard]] const std::string& queueID() const { return _queueID; }
    [[nodiscard]] int channelID() const { return _channelID; }
    /// False only when the queue ran out of sounds.
    [[nodiscard]] bool isForced() const { return _forced; }

private:
    std::string _queueID;
    int _channelID;
    bool _forced;
};

} // namespace zorbel::sound
