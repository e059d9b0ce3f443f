#include "platform/sdl/SdlSystem.h"

#include "platform/audio/Mixer.h"
#include "platform/device/Device.h"

#include <SDL.h>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <future>

namespace zorbel::platform {
namespace {

constexpr int SAMPLE_RATE = 44100;
/// About 23 ms, so a tap is heard within the next frame.
constexpr int BUFFER_SAMPLES = 1024;

class SdlServices final : public SystemServices {
public:
    bool openUrl(const std::string& url) override { return SDL_OpenURL(url.c_str()) == 0; }
    void setClipboardText(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }

    [[nodiscard]] std::string clipboardText() const override {
        const std::unique_ptr<char, void (*)(void*)> text(SDL_GetClipboardText(), SDL_free);
        return text ? text.get() : "";
    }

    void setKeepAwake(bool keepAwake) override { keepAwake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver(); }

    [[nodiscard]] std::optional<std::vector<NetworkInterface>> networkInterfaces() const override {
        return listNetworkInterfaces();
    }
};

/// ALSA reports a missing card on standard error, at length. To us it is no fault.
void silenceAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    struct Quiet {
        static void ignore(const char*, int, const char*, int, const char*, ...) {}
    };
    if (void* const setHandler = dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler")) {
        reinterpret_cast<int (*)(Handler)>(setHandler)(&Quiet::ignore);
    }
}

class SoundCard final : public virtual Object {
public:
    ~SoundCard() override {
        if (_opening.valid()) {
            _opening.wait();
        }
        if (_device != 0) {
            SDL_CloseAudioDevice(_device);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

private:
    void onCreate() override {
        Runtime::current().frames().addEventListener(Event::ENTER_FRAME, this, &SoundCard::onFrame);
    }

    /// The first frame event comes before the first picture, and the second after it.
    void onFrame() {
        if (std::exchange(_hasDrawn, true)) {
            Runtime::current().frames().removeEventListeners(this);
            // Reaching a sound server can take seconds. The destructor waits for the thread.
            _opening = std::async(std::launch::async, [this] {
                open();
                SDL_TLSCleanup(); // SDL does this only for threads of its own
            });
        }
    }

    void open() {
        silenceAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return;
        }
        const SDL_AudioSpec wanted{.freq = SAMPLE_RATE,
                                   .format = AUDIO_F32SYS,
                                   .channels = 2,
                                   .samples = BUFFER_SAMPLES,
                                   .callback = &SoundCard::fill,
                                   .userdata = _mixer.get()};
        _device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (_device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            SDL_PauseAudioDevice(_device, 0);
        }
    }

    static void fill(void* mixer, Uint8* stream, int size) {
        const auto count = static_cast<std::size_t>(size) / sizeof(StereoSample);
        static_cast<Mixer*>(mixer)->render({reinterpret_cast<StereoSample*>(stream), count}, SAMPLE_RATE);
    }

    Ref<Mixer> _mixer = refTo(&instance<Mixer>());
    bool _hasDrawn = false;
    std::future<void> _opening;
    SDL_AudioDeviceID _device = 0;
};

/// SDL turns a termination into the window's close, but leaves a hang-up to end the process on the spot.
void terminateInstead(int /*signal*/) {
    const int error = errno;
    raise(SIGTERM);
    errno = error;
}

} // namespace

void handleSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction hangUp {};
    sigaction(SIGHUP, nullptr, &hangUp);
    if (hangUp.sa_handler == SIG_IGN) {
        return; // as under nohup, where hang-ups are meant to pass unheeded
    }
    hangUp.sa_handler = &terminateInstead;
    sigemptyset(&hangUp.sa_mask);
    hangUp.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &hangUp, nullptr);
}

void installSdlSystem() {
    Device::getInstance().setServices(create<SdlServices>());
    Runtime::current().install(create<SoundCard>());
}

} // namespace zorbel::platform
