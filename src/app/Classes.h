// Everything that data files, and the layers below, create by name.
#pragma once

namespace zorbel::app {

/// Defines the clips that are built into the app in its class domain. Throws an `Error` that names a faulty file.
void loadLibrary();

/// Registers every level and transition under the class path by which the global logic file names it, and installs
/// the spawner of the debug console.
void registerClasses();

} // namespace zorbel::app
