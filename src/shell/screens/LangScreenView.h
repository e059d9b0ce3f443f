// The screen on which the app's language is chosen.
#pragma once

#include "shell/screens/BrickScreen.h"

namespace zorbel::shell {

class LangButtonView;

/// It must work before there is any language. Its bricks are built when it is first shown, and never again.
class LangScreenView final : public BrickScreen {
public:
    void init(const Ref<platform::MovieClip>& mainClip) { initGrid("lang", mainClip, "langscreen"); }
    void clicked(platform::Point stagePoint) override;
    void destroy() override;

private:
    void onStart() override;

    std::vector<Ref<LangButtonView>> _buttons;
};

} // namespace zorbel::shell
