// The forgiving twins of the helpers: where those throw, these do nothing or give nothing.
#pragma once

#include "foundation/helpers/ArrayHelpers.h"
#include "foundation/helpers/DictionaryHelpers.h"
#include "foundation/helpers/GlobalHelpers.h"
#include "foundation/helpers/MovieClipHelpers.h"

namespace zorbel::foundation::Helpers {

// NOLINTBEGIN(misc-unused-using-decls): what cannot fail is its own twin
using ArrayHelpers::arrayClone;
using ArrayHelpers::arrayShuffle;
using DictionaryHelpers::dictionaryClear;
using DictionaryHelpers::dictionaryClone;
using DictionaryHelpers::dictionaryLength;
using GlobalHelpers::isLocal;
using MathHelpers::clamp;
using MathHelpers::random;
using MathHelpers::randomInt;
// NOLINTEND(misc-unused-using-decls)

[[nodiscard]] inline platform::Value objectClone(const platform::Value& object) {
    return object;
}

/// Also true in an external player.
[[nodiscard]] bool isStandalone();

/// Null, with a line in the debug output, when a name is missing.
[[nodiscard]] Ref<platform::DisplayObject> mcExtract(const Ref<platform::DisplayObject>& clip, std::string_view path);
[[nodiscard]] int mcLabel2Frame(const Ref<platform::MovieClip>& clip, std::string_view label);
[[nodiscard]] std::vector<Ref<platform::MovieClip>> mcChildren(const Ref<platform::DisplayObjectContainer>& container);
void mcRemoveAllChildren(const Ref<platform::DisplayObjectContainer>& container);
void mcStopRecursive(const Ref<platform::DisplayObjectContainer>& container);
void mcPlayRecursive(const Ref<platform::DisplayObjectContainer>& container);
void mcRemoveMouseInteraction(const Ref<platform::InteractiveObject>& object);
void mcEnableMouseInteraction(const Ref<platform::InteractiveObject>& object, bool stopAtEnabled = true);

/// The frame is a number or a label.
template <class Frame = int>
void mcGotoAndStopRecursive(const Ref<platform::DisplayObjectContainer>& container, const Frame& frame = 1) {
    if (container) {
        MovieClipHelpers::gotoAndStopRecursive(container, frame);
    }
}

inline constexpr auto& stopAllMovieClips = mcStopRecursive;
inline constexpr auto& playAllMovieClips = mcPlayRecursive;

} // namespace zorbel::foundation::Helpers
