// The channels that have a purpose. A manager may have more.
#pragma once

namespace zorbel::sound::SoundChannelIds {

inline constexpr int CHANNEL_VOICE = 0;
inline constexpr int CHANNEL_SFX = 1;
inline constexpr int CHANNEL_AMBIENCE = 2;

} // namespace zorbel::sound::SoundChannelIds
