// A voice tutorial: sounds in a row, which highlight things on the screen as they speak of them.
#pragma once

#include "platform/core/Xml.h"
#include "ui/tutorial/Highlighters.h"

#include <deque>
#include <map>

namespace zorbel::sound {
class Sound;
class SoundEvent;
class SoundManager;
} // namespace zorbel::sound

namespace zorbel::ui {

/// One voice with its commands. They run in the order in which they were added; positions are in milliseconds.
class TutorialSound final : public virtual foundation::IDestroy {
public:
    explicit TutorialSound(std::string_view soundId) : _soundId(soundId) {}

    [[nodiscard]] const std::string& soundId() const { return _soundId; }
    TutorialSound& addHighlight(double position, Ref<IHighlightable> highlighter);
    TutorialSound& addUnHighlight(double position, Ref<IHighlightable> highlighter);

    /// Carries out the commands that have fallen due.
    void execute(double position);
    /// Goes back to the first command. If it was cut short, what it had highlighted is unhighlighted.
    void resetIndex();
    /// Destroys the highlighters too.
    void destroy() override;

private:
    struct Command {
        void (IHighlightable::*operation)();
        double position;
        Ref<IHighlightable> highlighter;
    };

    TutorialSound& add(Command command);

    std::string _soundId;
    std::vector<Command> _commands;
    std::size_t _carriedOut = 0;
};

/// Plays on the engine's voice channel, and dispatches `Event::COMPLETE` whenever it stops, for whatever reason.
class Tutorial final : public platform::EventDispatcher, public virtual foundation::ISleepWakeupDestroy {
public:
    using Highlighters = std::vector<Ref<IHighlightable>>;

    /// A tap on the source skips a skippable tutorial.
    explicit Tutorial(Ref<platform::DisplayObject> source, std::string_view id = {});

    /// Reads a "tutorial" element: its id, and its "sound" elements with the positions of their "cue" elements.
    void initFromXML(const platform::Xml& element);
    /// Null, and nothing added, when no sound of that id is registered.
    Ref<TutorialSound> addSound(std::string_view soundId);
    /// Says what happens at the next cue of the XML.
    Tutorial& addCue(const Highlighters& toHighlight, const Highlighters& toUnhighlight = {});

    /// A tutorial that is playing stops first.
    void start(bool skippable = false);
    void stop();
    /// Leaves the voice to the sound manager.
    void sleep() override { setListening(false); }
    void wakeup() override { setListening(_isPlaying); }
    void destroy() override;

    [[nodiscard]] const std::string& getID() const { return _id; }
    [[nodiscard]] bool isPlaying() const { return _isPlaying; }

private:
    struct Cue {
        /// Null when the sound is not registered.
        Ref<TutorialSound> sound;
        double position = 0;
    };

    void setListening(bool on);
    void playCurrent();
    void releaseVoice();
    void onVoiceComplete(const sound::SoundEvent& event);
    void onFrame();

    Ref<sound::SoundManager> _soundManager;
    Ref<platform::DisplayObject> _source;
    std::string _id;
    std::vector<Ref<TutorialSound>> _sounds;
    std::deque<Cue> _pendingCues;
    Ref<sound::Sound> _voice;
    std::size_t _currentIndex = 0;
    bool _isInitializedFromXML = false;
    bool _isPlaying = false;
    bool _isSkippable = false;
};

/// The tutorials of one XML file, by id.
class TutorialManager final : public virtual foundation::ISleepWakeupDestroy {
public:
    TutorialManager(const platform::Xml& tutorials, const Ref<platform::DisplayObject>& skipSource);

    [[nodiscard]] Ref<Tutorial> getTutorial(std::string_view id) const;
    /// Does not stop another tutorial. Restarting the one that is playing leaves the manager without a current one.
    void start(std::string_view id, bool skippable = false);
    void stop();
    [[nodiscard]] bool isPlaying() const { return _current && _current->isPlaying(); }

    void sleep() override {}
    void wakeup() override {}
    void destroy() override;

private:
    void onComplete(const platform::Event& event);

    std::map<std::string, Ref<Tutorial>, std::less<>> _tutorials;
    Ref<Tutorial> _current;
};

} // namespace zorbel::ui
