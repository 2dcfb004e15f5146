#pragma once
// Small procedures that every part of the program calls.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/random_int.hpp"
#include "platform/controls/control_array.hpp"
#include "platform/files/files.hpp"

namespace platform {
class Control;
class Form;
class Image;
class ListBox;
class PictureBox;
class RichTextBox;
class Random;
class Clock;
}  // namespace platform

namespace tw {
class Tablewright;

// The whole file with every "&amp;" replaced by "&" in one pass; "" when it cannot be read.
std::string ReadFileText(const std::filesystem::path& path);
// The same text, or nullopt when the file cannot be read or is larger than max_bytes.
std::optional<std::string> ReadFileTextIfReadable(const std::filesystem::path& path,
                                                  std::size_t max_bytes = platform::kMaxReadBytes);
// The text that a file's bytes give to the two readers above.
std::string DecodeFileText(const std::string& bytes);

// Writes text as the whole file, atomically, creating a missing folder (one level). False when
// the file could not be written; the old file is then left whole.
bool WriteFileText(const std::string& text, const std::filesystem::path& path);

// A whole number from max(low, 1) to high (high 0 or below gives 1): floor(high * r + 1),
// drawn again while below low. Low above what any draw can give returns low.
std::int32_t RandomInt(Tablewright& tw, std::int32_t low, std::int32_t high);

// An ordinary file (no folder, no dot-file); a path ending in a separator asks whether that
// folder holds one. Names are literal: no wildcards. False for "".
bool FileExists(const std::filesystem::path& path);

// Blocks the program for that time; no events are handled.
void SleepMs(Tablewright& tw, std::int32_t ms);

// The address trimmed, "http://" put in front unless it starts with a scheme ("https://..."),
// commas removed; "" for blanks only.
std::string NormaliseUrl(const std::string& url);
// Opens the normalised address in the user's browser; nothing for blanks.
void OpenUrl(Tablewright& tw, const std::string& url);

// Starts a program of the program folder, named as the program names it (for example the log
// viewer in "Utilities"), as a process of its own: minimised, never waited for. False when it
// is missing or cannot be started.
bool StartProgramOfFolder(Tablewright& tw, std::string_view windows_name);
// The same for a companion program the player asked for; one that is missing or will not start
// is said so under its shown name, never failed on.
void StartUtility(Tablewright& tw, std::string_view windows_name, const std::string& shown_name);

// Fills list with the two guide lines and the machine's IPv4 addresses, less loopback and those
// starting "192".
void ListLocalIPs(Tablewright& tw, platform::ListBox& list);
// The same from a given address table (dotted decimal, the system's order).
void ListLocalIPs(Tablewright& tw, platform::ListBox& list, const std::vector<std::string>& table);

void SetTopMost(Tablewright& tw, platform::Form& form, bool on_top);

// No window procedure is ever replaced, so there is none to put back: the deck editor's call
// before it opens another window does nothing.
void RestoreWndProc();

// Makes the font file (relative names are in the program folder) available to this program.
// Silent on any failure.
void InstallFont(Tablewright& tw, const std::string& file_name);

// Draws the user's attention to the window when interval is above 0.
void FlashWindowAlert(Tablewright& tw, platform::Form& form, std::int32_t interval, std::int32_t count);

// 0: both Ctrl keys down; 1: the left; 2: the right; other: either.
bool IsCtrlDown(Tablewright& tw, std::int32_t which);

// The control classes need no registering here: the start-up's first step succeeds at once.
bool InitCommonControls();

// Loads the picture when FileExists(path); otherwise the control keeps its picture. A file that
// is no picture raises rt::RuntimeError 481.
void LoadPictureIfExists(platform::PictureBox& box, const std::filesystem::path& path);
void LoadPictureIfExists(platform::Image& image, const std::filesystem::path& path);

// A picture stored with a window: the file of that name in the program folder's Buttons
// folder. A missing or unreadable file leaves the image as it was.
void LoadWindowPicture(Tablewright& tw, platform::Image& image, const std::string& file);

template <class T>
bool IsControlLoaded(const platform::ControlArray<T>& array, int index) {
    return array.exists(index);
}

bool IsOddNumber(std::int32_t n);
// Blanks around, a sign and a fraction (rounded) accepted; false for "", blanks, other
// characters or a value beyond 32 bits.
bool IsNumber(const std::string& text);

// Click-through panels are not offered: this does nothing.
void SetClickThrough(platform::Control& control);

// Empties a rich text box in the chat colours.
void ClearRichText(Tablewright& tw, platform::RichTextBox& Texx);

// Heads (true) or tails, each with chance one half.
bool FlipCoin(Tablewright& tw);

}  // namespace tw
