// The brick of one language, which says in that language whether it is active, installed or yet to be downloaded.
#pragma once

#include "foundation/interfaces/Lifecycle.h"
#include "platform/display/MovieClip.h"
#include "platform/mvc/Notifier.h"

namespace zorbel::shell {

class LangButtonView final : public platform::Notifier, public virtual foundation::IRunnable {
public:
    /// The clip is named "lang_" and the code.
    void init(const std::string& language);
    void start() override {}
    void sleep() override {}
    void wakeup() override {}
    void destroy() override { _brick.reset(); }

    /// Asks for the language, unless it is the active one.
    void clicked();
    [[nodiscard]] const Ref<platform::MovieClip>& getGraphics() const { return _brick; }

private:
    std::string _language;
    bool _isActive = false;
    Ref<platform::MovieClip> _brick;
};

} // namespace zorbel::shell
