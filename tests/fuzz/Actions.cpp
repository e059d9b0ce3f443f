// An actions file is parsed; then its actions are started, put to sleep, stopped and started again.

#include "actions/ActionPlayer.h"
#include "fuzz/Fuzz.h"
#include "platform/audio/Sound.h"
#include "platform/display/MovieClip.h"
#include "sound/enqueuer/SoundEnqueuer.h"
#include "support/Movies.h"
#include "support/Samples.h"

namespace zorbel::test {

using namespace actions;
using namespace platform;

namespace {

/// The seeds name these clips and labels, and the sound "x".
constexpr std::string_view CLIPS = R"(
    <symbol name="base"><place name="a" symbol="strip"/><place name="b" symbol="strip"/></symbol>
    <symbol name="strip" frames="9">
      <label name="one" frame="1"/><label name="two" frame="4"/><label name="three" frame="7"/>
      <event frame="5" type="midway"/>
      <place drawing="box" scale="0.2"/><place name="late" drawing="box" from="4" scale="0.1"/>
    </symbol>)";

void run(Harness& harness, ActionPlayer& player, const std::vector<Ref<IAction>>& actions) {
    for (const auto& action : actions) {
        tolerate([&] { player.startAction(action, {.callLater = false, .stopIfRunning = true}); });
        harness.runFrames(2);
    }
    player.sleep();
    harness.runFrames(2);
    player.wakeup();
    harness.runFrames(30);
    std::ignore = harness.snapshot();
    harness.tap(Point{5, 5});
    for (const auto& action : actions) {
        tolerate([&] { player.stopAction(action, {.callLater = false}); });
        tolerate([&] { player.startAction(action); });
    }
    harness.runFrames(10);
}

} // namespace

void fuzz(std::string_view input) {
    static const std::string SILENCE = silentMp3(100ms);
    Xml file;
    if (!tolerate([&] { file = Xml::parse(input); })) {
        return;
    }
    Harness harness({.width = 32, .height = 32});
    const auto base = movieFrom(CLIPS);
    harness.stage().addChild(base);
    const auto locker = sound::makeLocker();
    const auto sounds = create<sound::SoundManager>(locker);
    const auto source = create<platform::Sound>();
    source->loadBytes(toBytes(SILENCE));
    sounds->registerSound("x", source);

    const auto player = create<ActionPlayer>();
    player->setDefaults(
        {.baseClip = base, .soundManager = sounds, .soundEnqueuer = create<sound::SoundEnqueuer>(sounds)});
    if (tolerate([&] { player->parseXML(file); })) {
        std::vector<Ref<IAction>> actions;
        for (const auto& element : file.children()) {
            actions.push_back(player->getAction(element.attribute(element.hasAttribute("id") ? "id" : "ID")));
        }
        std::erase(actions, nullptr);
        run(harness, *player, actions);
    }
    player->destroy();
    // An action that names no clip or label, or that is started while it runs, is reported from the loop.
    std::ignore = harness.takeFaults();
}

} // namespace zorbel::test
