// How much of the console shows.
#pragma once

namespace zorbel::console {

enum class ViewState { Hidden, Minimized, Maximized };

} // namespace zorbel::console
