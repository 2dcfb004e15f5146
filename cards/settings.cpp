#include "cards/settings.hpp"

#include <optional>

#include "cards/errors.hpp"
#include "platform/files/files.hpp"
#include "platform/files/ini.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

constexpr const char* kSettingsSection = "settings";
constexpr std::size_t kMaxValue = 749;

// The settings file holds the account password in plain text.
constexpr auto kOwnerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

bool OverSizeLimit(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    const auto size = std::filesystem::file_size(file, ec);
    return !ec && size > kMaxSettingsFileBytes;
}

// Only the player, by hand, can set such a refusal right, on a file the program leaves alone: the
// box names that file as the system does, on a line of its own.
std::string RefusalAt(std::string_view why, const std::filesystem::path& file) {
    return std::string(why) + "\r\n" + file.string();
}

}  // namespace

std::string ReadIniValue(const std::string& section, const std::string& key, const std::filesystem::path& file) {
    std::string value;
    rt::try_step([&] { value = rt::trim(platform::ini_read(file, section, rt::lcase(key), "", kMaxValue)); });
    return value;
}

bool WriteIniValue(const std::string& section, const std::string& key, const std::string& value,
                   const std::filesystem::path& file) {
    bool written = false;
    // ini_write turns line breaks into blanks, so a value can never add lines to the file.
    rt::try_step([&] { written = platform::ini_write(file, section, rt::ucase(key), value); });
    return written;
}

std::filesystem::path SettingsFilePath(const Tablewright& tw) { return tw.path_of("settings.ini"); }

std::string ReadSetting(Tablewright& tw, const std::string& key) {
    std::string value;
    rt::try_step([&] {
        const auto& bytes = tw.prefs.SettingsCache.read(SettingsFilePath(tw));
        if (bytes) value = rt::trim(platform::ini_read_text(*bytes, kSettingsSection, rt::lcase(key), "", kMaxValue));
    });
    return value;
}

bool WriteSettings(Tablewright& tw, const std::vector<platform::IniEntry>& entries) {
    bool written = false;
    bool kept_aside = false;
    tw.prefs.SettingsRefusal.clear();
    rt::try_step([&] {
        const auto file = SettingsFilePath(tw);
        // A file made by hand, copied or restored is made private first, even should this write
        // fail: the password is never left in a file others can read.
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(file, ec);
        if (!ec && std::filesystem::is_regular_file(status) &&
            (status.permissions() & ~kOwnerOnly) != std::filesystem::perms::none)
            std::filesystem::permissions(file, kOwnerOnly, std::filesystem::perm_options::replace, ec);

        const auto& old = tw.prefs.SettingsCache.read(file);
        const bool over_size = !old && OverSizeLimit(file);
        // A file that is there but cannot be read is never replaced; one refused for its size
        // holds nothing the program takes, and is, once it is kept aside.
        if (!old && !tw.prefs.SettingsCache.missing() && !over_size) return;
        std::vector<platform::IniEntry> upper;
        for (const auto& [key, value] : entries) upper.emplace_back(rt::ucase(key), value);
        // ini_set turns line breaks into blanks, so a value can never add lines to the file.
        auto bytes = platform::ini_set(old ? *old : std::string(), kSettingsSection, upper);
        if (!bytes) return;
        // A file the next start would refuse to read would cost the player every key in it: such
        // a save fails, and the file stays as it was. Untold why, the player would meet the
        // refusal at every start and never learn that only a smaller file ends it.
        if (bytes->size() > kMaxSettingsFileBytes) {
            tw.prefs.SettingsRefusal = RefusalAt(kSettingsWouldPassLimit, file);
            return;
        }
        // So the program never writes a file that large: it was made by hand or by another
        // program, and what it holds (an account, macros) is the player's.
        if (over_size) {
            std::error_code moved;
            std::filesystem::rename(file, file.parent_path() / kSettingsKeptName, moved);
            if (moved) {
                tw.prefs.SettingsRefusal = RefusalAt(kSettingsNotKeptAside, file);
                return;
            }
            kept_aside = true;
        }
        if (!platform::write_file_atomic(file, *bytes, kOwnerOnly)) return;
        tw.prefs.SettingsCache.wrote(file, std::move(*bytes));
        written = true;
    });
    // Told even when the new file could not be written: the old one is no longer where it was.
    if (kept_aside) ShowMessageDirect(tw, std::string(kSettingsTooLarge));
    return written;
}

std::string SettingsNotSavedText(const Tablewright& tw) {
    std::string text(kSettingsNotSaved);
    if (!tw.prefs.SettingsRefusal.empty()) text += "\r\n" + tw.prefs.SettingsRefusal;
    return text;
}

bool WriteSetting(Tablewright& tw, const std::string& key, const std::string& value) {
    if (WriteSettings(tw, {platform::IniEntry(key, value)})) return true;
    // Such writes come in runs (every macro, every deck opened): one notice is enough.
    if (!tw.prefs.SettingsFailureTold) {
        tw.prefs.SettingsFailureTold = true;
        ShowMessageDirect(tw, SettingsNotSavedText(tw));
    }
    return false;
}

bool IsValidName(const std::string& text) {
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) continue;
        switch (c) {
            case '#':
            case '.':
            case '-':
            case ' ':
            case '\'':
            case '`':
            case ',':
            case 146: continue;
            default: return false;
        }
    }
    return true;
}

void ReadUserName(Tablewright& tw, const std::function<void()>& tell_player) {
    tw.prefs.UserName = rt::replace_all(ReadSetting(tw, std::string(setting_key::username)), "*", "");
    if (!tw.prefs.UserName.empty() && rt::lcase(rt::trim(tw.prefs.UserName)) != "game") return;
    if (tell_player) tell_player();
    tw.prefs.UserName = std::string(kDefaultUserName);
    WriteSetting(tw, std::string(setting_key::username), tw.prefs.UserName);
}

namespace setting_key {
std::string slot(int k) { return "slot" + std::to_string(k); }
}  // namespace setting_key

std::string_view DefaultMacro(int k) {
    static constexpr std::string_view kMacros[] = {
        "Heads or Tails?", "Heads!",     "Tails!",    "Ladder or Non-Ladder?", "Ladder!", "Non-Ladder!",
        "Change Me!",      "Change Me!", "Change Me!"};
    if (k < 1 || k > 9) return {};
    return kMacros[k - 1];
}

void ReadMacro(Tablewright& tw, int k) {
    const std::string key = setting_key::slot(k);
    std::string& macro = tw.prefs.Macros.at(static_cast<std::size_t>(k));
    macro = ReadSetting(tw, key);
    if (!macro.empty()) return;
    macro = std::string(DefaultMacro(k));
    WriteSetting(tw, key, macro);
}

std::string DefaultLogFolder(const Tablewright& tw) { return tw.path_of("Logs\\").string(); }
std::string DefaultDeckFolder(const Tablewright& tw) { return tw.path_of("Decks\\").string(); }

}  // namespace tw
