// A sound manager over the real mixer, with a few sounds and a diary of what they report.
#pragma once

#include "foundation/logging/Logger.h"
#include "foundation/logging/targets/LogTarget.h"
#include "platform/audio/Sound.h"
#include "sound/SoundManager.h"
#include "support/Harness.h"
#include "support/Samples.h"
#include "support/Throws.h"

namespace zorbel::sound {

using namespace std::chrono_literals;
using namespace SoundChannelIds;
using test::failsWith;
using testing::ElementsAre;
using testing::IsEmpty;

class SoundFixture : public testing::Test {
protected:
    SoundFixture() {
        foundation::LogFactory::addTarget(create<foundation::TraceLogTarget>());
        // Each sound lasts one second, and the running times in the tests are reckoned from that.
        for (const auto* id : {"a", "b", "c"}) {
            add(id, test::silentMp3(1000ms));
        }
    }

    Ref<platform::Sound> add(std::string_view id, std::string_view mp3) {
        auto source = create<platform::Sound>();
        source->loadBytes(platform::toBytes(mp3), std::string(id));
        manager->registerSound(id, source);
        return source;
    }

    // The type_identity_t keeps the listener out of template deduction, so a plain lambda converts
    // to std::function and E stays SoundEvent unless the caller names another.
    template <class E = SoundEvent>
    void on(const Ref<platform::EventDispatcher>& dispatcher, std::string_view type,
            std::type_identity_t<std::function<void(E&)>> listener) {
        subscriptions.push_back(dispatcher->subscribe<E>(type, std::move(listener)));
    }

    /// Calls the function at the first such event only.
    void once(const Ref<platform::EventDispatcher>& dispatcher, std::string_view type, std::function<void()> function) {
        on<platform::Event>(dispatcher, type, [function = std::move(function)](auto&) mutable {
            if (function) {
                // The function is taken out before it is called, so an event of the same type that
                // it sets off itself finds nothing to call.
                std::exchange(function, nullptr)();
            }
        });
    }

    void note(const std::string& what, bool forced) { diary.push_back(what + (forced ? " forced" : " ended")); }

    // The listener copies the id and does not capture the sound, so watching does not keep a sound
    // alive. The sound is returned so that the call can wrap a play call.
    Ref<Sound> watch(const Ref<Sound>& sound) {
        on(sound, SoundEvent::COMPLETE, [this, id = sound->getID()](auto& event) { note(id, event.isForced()); });
        return sound;
    }

    std::string idOn(int channel) const {
        const auto sound = manager->getChannelSound(channel);
        return sound ? sound->getID() : "";
    }

    test::Harness harness;
    Locker locker = makeLocker();
    // The manager is built with the locker, which must therefore be declared first. The 5 gives
    // channels 0 to 4.
    Ref<SoundManager> manager = create<SoundManager>(locker, 5);
    std::vector<platform::Subscription> subscriptions;
    std::vector<std::string> diary;
};

} // namespace zorbel::sound
