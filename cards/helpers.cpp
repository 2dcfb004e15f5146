/*
 * Small routines shared by the whole program. They read files with "&amp;" decoded in place, write
 * files atomically, check numbers and keys, normalise and open addresses, start companion
 * programs, list local IPv4 addresses, load pictures and clear chat boxes. Host, clock and random
 * source come through the Tablewright object. Several wrap platform calls so that a thrown
 * std::exception becomes false, an empty result or a silent return.
 */
#include "cards/helpers.hpp"

#include <cmath>

#include "cards/errors.hpp"
#include "cards/site.hpp"
#include "platform/controls/controls.hpp"
#include "platform/core/random.hpp"
#include "platform/desktop/desktop.hpp"
#include "platform/files/files.hpp"
#include "platform/forms/form.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw {

namespace {

// "&amp;" becomes "&" in place: a file's text is never held twice.
void decode_in_place(std::string& text) {
    // Compacts in one forward pass: out never passes in, because each match turns five bytes into
    // one. "a&amp;b" writes "&" at 1 and "b" at 2, then resizes to 3, giving "a&b". "&amp;amp;"
    // gives "&amp;", since matching resumes after the replaced span.
    constexpr std::string_view kAmp = "&amp;";
    std::size_t in = text.find(kAmp);
    // Text without any match is left untouched and never rewritten.
    if (in == std::string::npos) return;
    std::size_t out = in;
    while (in < text.size()) {
        if (text.compare(in, kAmp.size(), kAmp) == 0) {
            text[out++] = '&';
            in += kAmp.size();
        } else {
            text[out++] = text[in++];
        }
    }
    text.resize(out);
}

}  // namespace

std::string DecodeFileText(const std::string& bytes) {
    std::string text = bytes;
    decode_in_place(text);
    return text;
}

std::optional<std::string> ReadFileTextIfReadable(const std::filesystem::path& path, std::size_t max_bytes) {
    // A read error thrown as std::exception is reported as nullopt, the same as a file that is too
    // large.
    try {
        auto text = platform::read_file(path, max_bytes);
        if (text) decode_in_place(*text);
        return text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string ReadFileText(const std::filesystem::path& path) {
    // An unreadable file and an empty one both give "".
    return ReadFileTextIfReadable(path).value_or(std::string());
}

bool WriteFileText(const std::string& text, const std::filesystem::path& path) {
    try {
        const auto folder = path.parent_path();
        // Only the last folder level is made; a deeper missing path throws, and the catch turns
        // that into false.
        if (!folder.empty() && !platform::folder_exists(folder)) platform::make_folder_one_level(folder);
        return platform::write_file_atomic(path, text);
    } catch (const std::exception&) {
        return false;
    }
}

std::int32_t RandomInt(Tablewright& tw, std::int32_t low, std::int32_t high) {
    // Draws from the program's own random source and clock.
    return RandomInt(tw.random, tw.app.clock(), low, high);
}

bool FileExists(const std::filesystem::path& path) {
    try {
        return platform::file_exists(path);
    } catch (const std::exception&) {
        return false;
    }
}

// A negative time sleeps for 0 ms rather than being passed on.
void SleepMs(Tablewright& tw, std::int32_t ms) { tw.app.host().sleep_ms(ms > 0 ? ms : 0); }

namespace {

// "scheme://" at the start: a letter, then letters, digits, "+", "-" or ".".
bool HasScheme(const std::string& address) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const std::size_t colon = address.find("://");
    if (colon == std::string::npos || colon == 0 || !letter(address[0])) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = address[i];
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

}  // namespace

std::string NormaliseUrl(const std::string& url) {
    std::string address = rt::trim(url);
    if (address.empty()) return {};
    // An address that names its scheme is opened as it is; a bare one ("www.x.org") is a web page.
    if (!HasScheme(address)) address = "http://" + address;
    return rt::replace_all(address, ",", "");
}

namespace {
// Said rather than nothing happening, so that the player knows where to look by hand.
void NoProgramToOpen(Tablewright& tw, const std::string& address) {
    ShowMessage(tw, "No program was found to open " + address + ".");
}
}  // namespace

void OpenUrl(Tablewright& tw, const std::string& url) {
    // The bundled site's pages are files of the program: they open as such, and an address that
    // names nothing there gets the web rule below.
    if (auto page = SitePageFile(tw, rt::trim(url))) {
        // A site page that no program opens is reported with the trimmed address, not the
        // normalised one.
        if (!tw.app.host().open_file(*page)) NoProgramToOpen(tw, rt::trim(url));
        return;
    }
    const std::string address = NormaliseUrl(url);
    // A blank address is not opened and not reported.
    if (!address.empty() && !tw.app.host().open_url(address)) NoProgramToOpen(tw, address);
}

bool StartProgramOfFolder(Tablewright& tw, std::string_view windows_name) {
    const auto program = platform::program_for(tw.folder(), windows_name);
    // A missing program gives false before any start is tried.
    return program && tw.app.host().start_process(*program, {}, platform::WindowStyle::MinimizedFocus);
}

void StartUtility(Tablewright& tw, std::string_view windows_name, const std::string& shown_name) {
    if (StartProgramOfFolder(tw, windows_name)) return;
    ShowMessage(tw, shown_name + " cannot be started: the program was not found.");
}

namespace {

void AddIpFallback(Tablewright& tw, platform::ListBox& list) {
    // The fallback lines are added inside try_step, so a failure while adding them goes no
    // further.
    rt::try_step([&] {
        list.add_item("ERROR getting your IP address");
        list.add_item("Try the one below, Remember 127.0.0.1 isnt valid");
        list.add_item(tw.hooks.connection.LocalAddress());
    });
}

}  // namespace

void ListLocalIPs(Tablewright& tw, platform::ListBox& list, const std::vector<std::string>& table) {
    // An empty table adds nothing, not even the two guide lines.
    if (table.empty()) return;
    try {
        list.add_item(std::to_string(table.size()) + " IP addresses found on your PC, Choose 1");
        list.add_item("Dbl. Clicking an entry will add it to your Clipboard");
        for (const auto& address : table) {
            // Loopback and LAN addresses are not what the peer should type.
            if (rt::left(address, 4) == "127." || rt::left(address, 3) == "192") continue;
            list.add_item(address);
        }
    } catch (const std::exception&) {
        // Lines added before a throw stay, and the fallback lines follow them.
        AddIpFallback(tw, list);
    }
}

void ListLocalIPs(Tablewright& tw, platform::ListBox& list) {
    std::vector<std::string> table;
    try {
        table = platform::local_ipv4_addresses(true);
    } catch (const std::exception&) {
        // When the addresses cannot be read, the guide lines are left out and only the fallback is
        // shown.
        AddIpFallback(tw, list);
        return;
    }
    ListLocalIPs(tw, list, table);
}

void SetTopMost(Tablewright& tw, platform::Form& form, bool on_top) { tw.app.host().set_topmost(form, on_top); }

void RestoreWndProc() {}

void InstallFont(Tablewright& tw, const std::string& file_name) {
    try {
        const std::filesystem::path given(file_name);
        // Relative names are looked up in the program folder, and a missing file is skipped
        // without trying to register it.
        const auto source = given.is_absolute() ? given : tw.path_of(file_name);
        if (!FileExists(source)) return;
        tw.app.host().register_font(source);
    } catch (const std::exception&) {
    }
}

void FlashWindowAlert(Tablewright& tw, platform::Form& form, std::int32_t interval, std::int32_t) {
    // The desktop flashes until the window comes forward, whatever FlashFlags asks beyond that.
    if (interval > 0) tw.app.host().alert(form);
}

bool IsCtrlDown(Tablewright& tw, std::int32_t which) {
    auto& host = tw.app.host();
    switch (which) {
        // Case 0 needs both specific keys down together; any other value asks the general key.
        case 0: return host.key_down(162) && host.key_down(163);
        case 1: return host.key_down(162);
        case 2: return host.key_down(163);
        default: return host.key_down(17);
    }
}

bool InitCommonControls() { return true; }

void LoadPictureIfExists(platform::PictureBox& box, const std::filesystem::path& path) {
    if (FileExists(path)) box.load_picture(path);
}

void LoadPictureIfExists(platform::Image& image, const std::filesystem::path& path) {
    if (FileExists(path)) image.load_picture(path);
}

void LoadWindowPicture(Tablewright& tw, platform::Image& image, const std::string& file) {
    rt::try_step([&] { LoadPictureIfExists(image, tw.path_of("Buttons\\" + file)); });
}

bool IsOddNumber(std::int32_t n) {
    // Goes by the last decimal digit, so a sign does not matter: -3 ends in '3' and is odd, 0 ends
    // in '0' and is even.
    const char last = std::to_string(n).back();
    return last != '0' && last != '2' && last != '4' && last != '6' && last != '8';
}

bool IsNumber(const std::string& text) {
    try {
        // Blanks only are rejected here, before rt::is_number sees them.
        if (rt::trim(text).empty()) return false;
        return rt::is_number(text);
    } catch (const std::exception&) {
        return false;
    }
}

void SetClickThrough(platform::Control&) {}

void ClearRichText(Tablewright& tw, platform::RichTextBox& Texx) {
    Texx.set_text("");
    Texx.set_sel_start(0);
    Texx.set_sel_length(0);
    Texx.set_sel_color(tw.duel.ChatForeColor);
    // The back colour is set only when it differs from the fore colour, so text never turns
    // invisible on its own background.
    if (tw.duel.ChatForeColor != tw.duel.ChatBackColor) Texx.set_back_color(tw.duel.ChatBackColor);
}

bool FlipCoin(Tablewright& tw) {
    // With low 0 the draw runs from 1 to 4; 1 and 3 are two of those four values, a chance of one
    // half.
    const auto v = RandomInt(tw, 0, 4);
    return v == 1 || v == 3;
}

}  // namespace tw
