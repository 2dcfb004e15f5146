#pragma once
// The player's preferences in "settings.ini" beside the program (one section, "settings"), and
// the general profile-file access beneath them.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/ini.hpp"

namespace tw {

class Tablewright;

// The value of key in section of a profile file, trimmed of blanks, at most 749 characters.
// A missing file, section or key, or any failure, gives "".
std::string ReadIniValue(const std::string& section, const std::string& key, const std::filesystem::path& file);

// Stores key (upper-cased) = value in section; line breaks in value become blanks. False when
// nothing was written.
bool WriteIniValue(const std::string& section, const std::string& key, const std::string& value,
                   const std::filesystem::path& file);

// The settings file of this program folder.
std::filesystem::path SettingsFilePath(const Tablewright& tw);

// The settings file is read once and kept; it is read again when it changed on disk.
std::string ReadSetting(Tablewright& tw, const std::string& key);
// Stores the keys in one write of the settings file, which is left readable by its owner only:
// it holds a password. A file that would grow past kMaxSettingsFileBytes, which no start would
// read, is not written. False when nothing was written; the file is then as it was, unless it was
// too large to read and so was kept aside (kSettingsTooLarge). After a failure,
// SettingsNotSavedText is what the player is told.
bool WriteSettings(Tablewright& tw, const std::vector<platform::IniEntry>& entries);
// One key, for the writes that no one asked for as a save of their own (the last deck, a
// default): the first failure of the run tells the player SettingsNotSavedText.
bool WriteSetting(Tablewright& tw, const std::string& key, const std::string& value);

inline constexpr std::string_view kSettingsNotSaved = "The settings could not be saved.";
// The box of the last failed WriteSettings: kSettingsNotSaved, then, on the lines after it, why
// and the settings file's full path, where the player can set it right (the file would pass
// kMaxSettingsFileBytes, or one that already does could not be moved aside).
std::string SettingsNotSavedText(const Tablewright& tw);
// The two causes, each followed in the box by the file's path.
inline constexpr std::string_view kSettingsWouldPassLimit =
    "With them the settings file would pass 1 MiB, the most the program reads, so it was not changed:";
inline constexpr std::string_view kSettingsNotKeptAside =
    "The settings file is over 1 MiB, the most the program reads, and could not be moved aside as "
    "settings.ini.too-large:";
// A settings file too large to read is moved aside under this name, in its folder, by the first
// save (an older copy of that name goes), and the player is told so.
inline constexpr std::string_view kSettingsKeptName = "settings.ini.too-large";
inline constexpr std::string_view kSettingsTooLarge =
    "The settings file is too large to read; it was kept as settings.ini.too-large and the default settings are "
    "used.";

// The user-name rule: only ASCII letters, digits, blanks and # . - ' ` , and code 146.
// An empty text passes.
bool IsValidName(const std::string& text);

// UserName from the settings, every "*" taken out. An empty name, or "game" in any case with
// blanks around it (the duel log's own speaker), becomes kDefaultUserName and is stored back;
// tell_player runs first, while the refused name still stands.
void ReadUserName(Tablewright& tw, const std::function<void()>& tell_player = nullptr);

// The keys of the settings file. Folder values end in the native separator "/".
namespace setting_key {
inline constexpr std::string_view username = "username";
inline constexpr std::string_view timestamp = "timestamp";
inline constexpr std::string_view wallpaper = "wallpaper";
// The logs folder, stored under the key that its first versions gave it.
inline constexpr std::string_view logs_folder = "lang";
inline constexpr std::string_view decks = "decks";
inline constexpr std::string_view firsttime = "firsttime";
inline constexpr std::string_view jabber = "jabber";
inline constexpr std::string_view lastdeck = "lastdeck";
inline constexpr std::string_view juser = "juser";
inline constexpr std::string_view jpass = "jpass";
// "slot1" to "slot9": chat macro k.
std::string slot(int k);
}  // namespace setting_key

// Defaults that the loads store when a key is empty.
inline constexpr std::string_view kDefaultUserName = "Newbie";
inline constexpr std::string_view kFirstTimeDone = "no";
// The macro default of slot k (1 to 9); "" outside that range.
std::string_view DefaultMacro(int k);
// Macro k (1 to 9) from the settings; an empty one becomes its default and is stored back.
void ReadMacro(Tablewright& tw, int k);
// Program-folder defaults of the two folder keys, ending in "/".
std::string DefaultLogFolder(const Tablewright& tw);
std::string DefaultDeckFolder(const Tablewright& tw);

}  // namespace tw
