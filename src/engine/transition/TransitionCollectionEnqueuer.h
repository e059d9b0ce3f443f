// Plays the transitions of a collection, one after another.
#pragma once

#include "engine/transition/TransitionCollection.h"
#include "engine/transition/TransitionManager.h"
#include "foundation/logging/Logger.h"
#include "platform/core/Xml.h"

namespace zorbel::engine {

/// Where a transition's clip comes from, the first time that it starts.
struct TransitionInit {
    static constexpr std::string_view NONE = "NONE";

    /// An asset of the global package, or `NONE`.
    std::string initOn;
    /// A class in that asset's domain; empty or `NONE` for the asset's own clip.
    std::string linkage;
    platform::Xml xml;
};

using TransitionInits = std::map<std::string, TransitionInit, std::less<>>;

/// Every queue plays a fresh copy of its collection, so a change to the copy lasts one play.
class TransitionCollectionEnqueuer : public TransitionManager {
public:
    void setTransitionsInitObject(TransitionInits inits) { _transitionsInitObj = std::move(inits); }
    void addTransitionCollection(const Ref<TransitionCollection>& collection);
    void removeTransitionCollection(const Ref<TransitionCollection>& collection);
    /// The empty id means the first collection. Null when there is no such collection.
    [[nodiscard]] Ref<TransitionCollection> findCollection(std::string_view id) const;

    void startQueueById(std::string_view id) { startQueue(findCollection(id)); }
    /// Does nothing for a collection that has not been added.
    void startQueue(const Ref<TransitionCollection>& collection);
    /// Stopping never starts another transition.
    void stopQueue();
    void resetQueue() { stopQueue(); }
    /// Starts the next item, or ends the queue.
    void advanceStep();

    [[nodiscard]] bool getIsPlaying() const { return _currentCollection != nullptr; }
    /// The working copy; null when no queue runs.
    [[nodiscard]] Ref<TransitionCollection> getCurrentCollection() const { return _currentCollection; }

    void destroy() override;

protected:
    void onTransitionEvent(TransitionEvent& event) override;

private:
    void initCurrentTransition();
    void startNext();

    Ref<foundation::Logger> _logger = foundation::LogFactory::getLogger("TransitionEnqueuer");
    bool _isStopping = false;
    Ref<TransitionCollection> _currentCollection;
    std::vector<Ref<TransitionCollection>> _collections;
    TransitionInits _transitionsInitObj;
};

using ITransitionCollectionEnqueuer = TransitionCollectionEnqueuer;

} // namespace zorbel::engine
