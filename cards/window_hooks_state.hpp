#pragma once
// What the card data, the duel log and the settings reach in the windows above them. They lie
// below every window and include none: the program object points these at its windows when it
// builds them. Until then, and where a window is missing, each does nothing (or reports
// nothing), so that the card data runs on its own.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class Form;
}

namespace tw {
class CardPanel;

struct WindowHooks {
    // The chat box, which is the duel log, and the chat input under it.
    struct ChatBox {
        // Puts a line at the end of the box and renders it (AppendChatLine); loads the window.
        std::function<void(const std::string& line)> Append = [](const std::string&) {};
        std::function<void()> CaretToEnd = [] {};
        // The box's text; none while the window is not loaded (which this does not load).
        std::function<const std::string*()> Text = [] { return nullptr; };
        // Keeps the box's text from character keep_from (1-based) on (CutChatBoxStart).
        std::function<void(int keep_from)> CutStart = [](int) {};
        std::function<void()> ClearInput = [] {};
    } chat;

    // The connection to the opponent.
    struct Connection {
        // Sends a command as SendCommand does with class 0.
        std::function<void(const std::string& command)> Send = [](const std::string&) {};
        // The socket's own address.
        std::function<std::string()> LocalAddress = [] { return std::string(); };
        // Whether the "Log Duel" box is ticked.
        std::function<bool()> LogDuelChecked = [] { return false; };
    } connection;

    // The pile counts: counted again, shown and sent (UpdateStats).
    std::function<void()> UpdateStats = [] {};

    // The duel window.
    struct DuelWindow {
        // The window itself (loaded for it), for what is done to any window: kept on top.
        std::function<platform::Form*()> Window = [] { return nullptr; };
        // Its card panel; none while the window is not loaded.
        std::function<CardPanel*()> CardInfo = [] { return nullptr; };
        // The life points' rule: a value that fits, or the player told and none.
        std::function<std::optional<std::int32_t>(double value)> FitLifePoints = [](double) {
            return std::optional<std::int32_t>();
        };
        // The own life points sent to the peer, and shown.
        std::function<void()> SendMyLifePoints = [] {};
        std::function<void()> ShowMyLifePoints = [] {};
        // The token files changed: the Tokens menu follows, when the window is loaded.
        std::function<void()> TokensChanged = [] {};
        // A picture file as the table's picture; a file that is no picture raises, as loading
        // a picture does, and leaves the table as it was.
        std::function<void(const std::string& file)> LoadPlayfield = [](const std::string&) {};
        // Applies a skin's settings file; the path ends up as the skin's name (LoadSkin).
        std::function<void(std::string& skin_path)> LoadSkin = [](std::string&) {};
    } duel;

    // The deck editor, shown once the set file is read.
    std::function<void()> ShowDeckEditor = [] {};
};

}  // namespace tw
