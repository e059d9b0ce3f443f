/*
 * Plays a tutorial's sounds one after another and highlights things at set positions in them.
 * TutorialManager builds the tutorials from XML and starts one by id; playCurrent then starts a
 * voice, onFrame passes its position to TutorialSound::execute, and onVoiceComplete moves on to
 * the next sound. The end, a skip and a failure all go through Tutorial::stop, which sends
 * COMPLETE. Listeners and highlighters may call back into these objects, so many methods hold
 * local references and change their state before calling out.
 */
#include "ui/tutorial/Tutorial.h"

#include "engine/GameEngineFacade.h"
#include "foundation/helpers/IRunnableHelpers.h"
#include "platform/core/Numbers.h"
#include "platform/core/Runtime.h"
#include "platform/display/MouseEvent.h"
#include "sound/SoundManager.h"

#include <algorithm>

namespace zorbel::ui {

using namespace platform;

TutorialSound& TutorialSound::addHighlight(double position, Ref<IHighlightable> highlighter) {
    return add({&IHighlightable::highlight, position, std::move(highlighter)});
}

TutorialSound& TutorialSound::addUnHighlight(double position, Ref<IHighlightable> highlighter) {
    return add({&IHighlightable::unhighlight, position, std::move(highlighter)});
}

TutorialSound& TutorialSound::add(Command command) {
    if (command.highlighter) {
        _commands.push_back(std::move(command));
    }
    return *this;
}

void TutorialSound::execute(double position) {
    // Commands run in the order in which they were added, not sorted by position. With commands at
    // 0, 500 and 300, position 400 runs only the first; at 500 the other two follow. The loop also
    // ends if an operation has changed _carriedOut, for example through resetIndex.
    for (auto next = _carriedOut; next == _carriedOut && next < _commands.size(); ++next) {
        const auto command = _commands[next];
        // Written with a negation so that a NaN position counts as not yet due.
        if (!(command.position <= position)) {
            return;
        }
        // Counted before the call, so that a nested execute does not repeat the command.
        ++_carriedOut;
        (*command.highlighter.*command.operation)();
    }
}

void TutorialSound::resetIndex() {
    const auto carriedOut = std::exchange(_carriedOut, 0);
    // Only a sound that was cut short is undone: after 2 of 3 commands, the highlighters of those
    // two are unhighlighted; after all 3, none. The size is read again on each pass in case the
    // list is emptied meanwhile.
    for (std::size_t index = 0; index < carriedOut && carriedOut < _commands.size(); ++index) {
        _commands[index].highlighter->unhighlight();
    }
}

void TutorialSound::destroy() {
    // A highlighter used by two commands is destroyed twice, so its destroy must bear repetition.
    std::ranges::for_each(std::exchange(_commands, {}), &IHighlightable::destroy, &Command::highlighter);
}

Tutorial::Tutorial(Ref<DisplayObject> source, std::string_view id)
    : _soundManager(engine::GameEngineFacade::getInstance().soundManager()), _source(std::move(source)), _id(id) {
    if (!_source) {
        throw ArgumentError("Please provide a valid display object");
    }
}

void Tutorial::initFromXML(const Xml& element) {
    _isInitializedFromXML = true;
    _id = element.attribute("id");
    for (const auto& soundElement : element.children("sound")) {
        const auto added = addSound(soundElement.attribute("id"));
        for (const auto& cue : soundElement.children("cue")) {
            // A cue is kept even if its sound was not added, with a null sound. This keeps the
            // queue in step with the calls of addCue: if the first sound is unregistered and has
            // two cues, the third call still reaches the next sound's cue.
            _pendingCues.push_back({added, toNumber(cue.attribute("pos"))});
        }
    }
}

Ref<TutorialSound> Tutorial::addSound(std::string_view soundId) {
    // Without a sound manager no sound is ever added, so the code that plays sounds can use
    // _soundManager unchecked.
    if (!_soundManager || !_soundManager->isSoundRegistered(soundId)) {
        return nullptr;
    }
    return _sounds.emplace_back(create<TutorialSound>(soundId));
}

// Each call serves the next cue in XML order; calls beyond the last cue do nothing. At one
// position, highlighting comes before unhighlighting.
Tutorial& Tutorial::addCue(const Highlighters& toHighlight, const Highlighters& toUnhighlight) {
    if (!_isInitializedFromXML) {
        throw Error("Use this method only when initialized from XML.\n Use addSound instead");
    }
    if (_pendingCues.empty()) {
        return *this;
    }
    if (const auto& cue = _pendingCues.front(); cue.sound) {
        for (const auto& highlighter : toHighlight) {
            cue.sound->addHighlight(cue.position, highlighter);
        }
        for (const auto& highlighter : toUnhighlight) {
            cue.sound->addUnHighlight(cue.position, highlighter);
        }
    }
    _pendingCues.pop_front();
    return *this;
}

void Tutorial::start(bool skippable) {
    const auto pinned = refTo(this);
    // Ends a run that is still going, which sends its COMPLETE first.
    stop();
    if (!_source || _isPlaying) {
        return; // a listener of that stop has destroyed it, or started it already
    }
    _isSkippable = skippable;
    _isPlaying = true;
    _currentIndex = 0;
    // Comes before playCurrent, which may stop at once when there is nothing to play; the other
    // way round, the listeners would stay on after that stop.
    setListening(true);
    playCurrent();
}

void Tutorial::stop() {
    // Lets each run send COMPLETE only once, even if stop is called again from within.
    if (!std::exchange(_isPlaying, false)) {
        return;
    }
    const auto pinned = refTo(this);
    const auto manager = _soundManager;
    setListening(false);
    // The voice is let go before stopVoice, so that its completion does not come back here.
    releaseVoice();
    std::ranges::for_each(std::vector(_sounds), &TutorialSound::resetIndex);
    if (manager) {
        manager->stopVoice();
    }
    // Sent last, so that a listener finds the run fully ended and may start it again.
    dispatchEvent(Event(Event::COMPLETE));
}

void Tutorial::destroy() {
    const auto pinned = refTo(this);
    setListening(false);
    // setListening needs the source, so it runs first. With the source gone, a COMPLETE listener
    // that calls start gets nothing, and the tutorial cannot revive while it is being destroyed.
    _source.reset();
    stop();
    foundation::IRunnableHelpers::destroy(std::exchange(_sounds, {}));
    _pendingCues.clear();
    _soundManager.reset();
}

void Tutorial::setListening(bool on) {
    if (!_source) {
        return;
    }
    auto& frames = Runtime::current().frames();
    // Removing first means that switching on twice does not double the listeners.
    frames.removeEventListeners(this);
    _source->removeEventListeners(this);
    if (on) {
        frames.addEventListener(Event::ENTER_FRAME, this, &Tutorial::onFrame);
    }
    if (on && _isSkippable) {
        _source->addEventListener(MouseEvent::CLICK, this, &Tutorial::stop);
    }
}

void Tutorial::playCurrent() {
    releaseVoice();
    if (_currentIndex < _sounds.size()) {
        _voice = _soundManager->playVoice(_sounds[_currentIndex]->soundId());
    }
    // No voice means that the list has ended or that the sound could not be played; either way the
    // tutorial is over.
    if (_voice) {
        _voice->addEventListener(sound::SoundEvent::COMPLETE, this, &Tutorial::onVoiceComplete);
    } else {
        stop();
    }
}

void Tutorial::releaseVoice() {
    if (const auto voice = std::exchange(_voice, nullptr)) {
        voice->removeEventListeners(this);
    }
}

void Tutorial::onVoiceComplete(const sound::SoundEvent& event) {
    // Ignores a voice that has already been replaced or released.
    if (!_isPlaying || event.currentTarget() != _voice) {
        return;
    }
    if (event.isForced()) {
        stop();
        return;
    }
    ++_currentIndex;
    playCurrent();
}

void Tutorial::onFrame() {
    if (!_isPlaying) {
        return;
    }
    if (const auto voice = _soundManager->getVoiceChannelSound()) {
        // Keeps the sound alive during execute, since a highlighter might destroy the tutorial.
        const auto current = _sounds[_currentIndex];
        current->execute(voice->getPosition());
    } else {
        stop();
    }
}

TutorialManager::TutorialManager(const Xml& tutorials, const Ref<DisplayObject>& skipSource) {
    if (!tutorials) {
        throw ArgumentError(" The XML passed in must not be null ! ");
    }
    if (!skipSource) {
        throw ArgumentError(" InteractiveObjecect passed in must not be null ! ");
    }
    for (const auto& element : tutorials.children("tutorial")) {
        const auto tutorial = create<Tutorial>(skipSource);
        tutorial->initFromXML(element);
        // When two elements share an id, the later one takes the place of the earlier.
        _tutorials[tutorial->getID()] = tutorial;
    }
}

Ref<Tutorial> TutorialManager::getTutorial(std::string_view id) const {
    const auto found = _tutorials.find(id);
    return found == _tutorials.end() ? nullptr : found->second;
}

void TutorialManager::start(std::string_view id, bool skippable) {
    const auto tutorial = getTutorial(id);
    if (!tutorial) {
        throw ArgumentError("Invalid tutorialId: " + std::string(id));
    }
    _current = tutorial;
    // Added before the start, because a tutorial without playable sounds completes within that
    // call.
    tutorial->addEventListener(Event::COMPLETE, this, &TutorialManager::onComplete);
    tutorial->start(skippable);
}

void TutorialManager::stop() {
    // A copy, because onComplete clears _current while stop is still running.
    if (const auto tutorial = _current) {
        tutorial->stop();
    }
}

void TutorialManager::destroy() {
    // Emptied first, so that a COMPLETE listener can no longer find a tutorial here to start.
    const auto tutorials = std::exchange(_tutorials, {});
    stop();
    foundation::IRunnableHelpers::destroy(tutorials);
}

void TutorialManager::onComplete(const Event& event) {
    event.currentTarget()->removeEventListeners(this);
    // Another tutorial may have become current meanwhile, and the end of an older one must not
    // clear it.
    if (event.currentTarget() == _current) {
        _current.reset();
    }
}

} // namespace zorbel::ui
