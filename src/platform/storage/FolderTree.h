// Walks and removes what lies below a folder in time and memory that grow with its entries alone.
#pragma once

#include <functional>
#include <string>

namespace zorbel::platform::FolderTree {

/// Calls `visit` with the descriptor of its folder and the name of each entry below `root` that is no folder, links
/// included, which are never followed: nor is `root` itself, when it is one. `visit` may remove the entry through that
/// descriptor. Each folder is opened through the one above it and listed whole before the next is opened, so neither
/// the depth of a folder nor the length of its path costs more than its entries do, and only a few descriptors are
/// open at once. A folder that cannot be entered, listed or left is passed over alone, and the walk goes on with the
/// rest. With `removeFolders`, each folder below `root` is removed once all in it has been visited, and one that
/// cannot be listed is removed when it is empty, as `rm -rf` does. Says whether every folder below could be listed,
/// and removed if asked. It never throws but for want of memory.
bool walk(const std::string& root, const std::function<void(int folder, const char* name)>& visit,
          bool removeFolders = false);

/// Removes `root` and all below it, links and not what they lead to, `root` included: a link put in its place is
/// removed as a link. Says whether it has gone, or was never there.
bool removeAll(const std::string& root);

} // namespace zorbel::platform::FolderTree
