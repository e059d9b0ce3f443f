// Plays a queue of transitions that its caller builds and edits one by one.
#pragma once

#include "engine/transition/TransitionManager.h"
#include "foundation/logging/Logger.h"

#include <optional>

namespace zorbel::engine {

/// Whatever takes a transition registers it first, if need be.
class TransitionEnqueuer : public TransitionManager {
public:
    /// Queues it unless it is queued already.
    void addTransitionToQueue(const Ref<ITransition>& transition);
    /// Queues it even a second time. Throws an `ArgumentError` when the id is not registered.
    void addTransitionToQueueById(std::string_view id);
    void addTransitionAt(int position, const Ref<ITransition>& transition);
    void addTransitionBefore(std::string_view id, const Ref<ITransition>& transition) { addBeside(id, 0, transition); }
    void addTransitionAfter(std::string_view id, const Ref<ITransition>& transition) { addBeside(id, 1, transition); }
    void removeTransitionFromQueueById(std::string_view id);
    void removeTransitionFromQueue(const Ref<ITransition>& transition);
    void removeTransition(const Ref<ITransition>& transition) override;

    /// A step-based queue waits for `advanceStep` after every item.
    void startQueue(bool stepBased = true);
    void advanceStep();
    void stopQueue();
    /// Stops and empties the queue.
    void resetQueue();

    /// Stays true after the last item, until the queue is stopped.
    [[nodiscard]] bool getIsPlaying() const { return _isPlaying; }
    [[nodiscard]] int getQueuePosition() const { return _queuePos; }

    void destroy() override;

protected:
    void onTransitionEvent(TransitionEvent& event) override;

private:
    void ensureRegistered(const Ref<ITransition>& transition);
    [[nodiscard]] std::optional<int> positionOf(std::string_view id) const;
    [[nodiscard]] int length() const { return static_cast<int>(_queue.size()); }
    void addBeside(std::string_view id, int offset, const Ref<ITransition>& transition);
    void playPosition();

    std::vector<std::string> _queue;
    int _queuePos = 0;
    bool _stepBased = true;
    Ref<foundation::Logger> _logger = foundation::LogFactory::getLogger("TransitionEnqueuer");
    bool _isPlaying = false;
};

using ITransitionEnqueuer = TransitionEnqueuer;

} // namespace zorbel::engine
