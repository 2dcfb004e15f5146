#pragma once
// The player's settings as the program holds them, and its own files as last read or written.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/files.hpp"

namespace tw {

struct TokenFileCache;

// No real settings file comes near this, as with deck and token files; a larger one is refused
// unread, as one that cannot be read, and the next save keeps it aside and writes a new one.
inline constexpr std::size_t kMaxSettingsFileBytes = std::size_t{1} << 20;

struct Preferences {
    std::string UserName;
    std::string JabberServer;
    bool ShowTimestamps = false;
    std::vector<std::string> Macros = std::vector<std::string>(10);  // 1 to 9 used
    // The settings file, and the token file with its sections (cards/token_files.hpp), each
    // read again only once it changed.
    platform::FileCache SettingsCache{kMaxSettingsFileBytes};
    std::shared_ptr<TokenFileCache> TokenCache;
    bool SettingsFailureTold = false;  // a failed settings write was told to the player
    // Why the last settings write failed, when it is something the player can set right; "" when
    // it was written, or failed for a reason the program cannot tell.
    std::string SettingsRefusal;

    void ClearMacros() { Macros.assign(10, std::string()); }
};

}  // namespace tw
