/*
 * Builds the settings window's controls in code and binds their events to the handlers below.
 * Form_Load fills the boxes from the settings file and the held preferences. Command1_Click checks
 * the user name, writes every key in one WriteSettings call, and only after that succeeds changes
 * the held name, wallpaper and log folder and hides the window. The Browse buttons fill boxes
 * through the common dialog (wallpaper, skin) or hand the folder choice to the browse window, and
 * Restore Defaults only refills boxes, which reach the file at the next save.
 */
#include "cards/settings_window.hpp"

#include "cards/errors.hpp"
#include "cards/frmbrowse.hpp"
#include "cards/game_log.hpp"
#include "cards/settings.hpp"
#include "platform/files/files.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw::win {

namespace {

// The lowest value the transparency bar may rest on; HScroll1_Change raises any lower value to it.
constexpr int kTransparencyFloor = 40;

// Stored folders end in the native separator, so that file names can be glued on. An empty
// box stays empty (the program's own folder is used), rather than naming the root.
std::string with_final_separator(std::string folder) {
    // Only "/" counts as a final separator: "logs" becomes "logs/", and "logs/" stays as it is.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

Settings::Settings(Tablewright& tw) : platform::Form(tw.app, "settings"), tw_(tw) {
    set_caption("Settings");
    set_border_style(platform::BorderStyle::FixedDialog);
    move(0, 0, 6090, 5115);
    set_start_up_position(platform::StartUpPosition::CenterOwner);

    constexpr double kLabelX = 120, kLabelW = 1215;
    constexpr double kBoxX = 1395, kBoxW = 3375;
    constexpr double kButtonX = 4890, kButtonW = 975;
    constexpr double kRowH = 315;
    // Each label sits 45 below the top of its 315-high box so that its caption lines up with the
    // box text; the rows below are 420 apart.
    auto row = [&](platform::Label& label, const char* caption, platform::TextBox& box, double y) {
        label.set_caption(caption);
        label.move(kLabelX, y + 45, kLabelW, 255);
        box.move(kBoxX, y, kBoxW, kRowH);
    };
    auto browse = [&](platform::CommandButton& b, double y) {
        b.set_caption("Browse");
        b.move(kButtonX, y, kButtonW, kRowH);
    };

    row(Label1, "Username:", Text1, 120);
    row(Label2, "Playfield:", Text2, 540);
    browse(Browse, 540);
    row(Label9, "Log Folder:", Text5, 960);
    browse(Command4, 960);
    row(Label6, "Deck Folder:", Text3, 1380);
    browse(Command2, 1380);
    row(Label7, "Skin:", Text4, 1800);
    browse(Command3, 1800);
    Label8.set_caption("Skins work best with Windows 2000, XP or better.");
    Label8.move(kBoxX, 2160, 4470, 255);

    Check2.set_caption("Show Timestamp in chat.");
    Check2.move(kLabelX, 2520, 5745, 255);
    Check1.set_caption("Dont Load Skins next time ZQM Starts.");
    Check1.move(kLabelX, 2880, 5745, 255);

    Label3.set_caption("Chat Transparency:");
    Label3.move(kLabelX, 3285, 1455, 255);
    // The bar starts at 200, the same number Label4 is given, so the caption matches the bar
    // before any move.
    HScroll1.set_max(254);
    HScroll1.set_value(200);
    HScroll1.move(1620, 3240, 3600, 255);
    Label4.set_caption("200");
    Label4.move(5340, 3285, 525, 255);
    Label5.set_caption("Windows 2000/XP Only");
    Label5.move(1620, 3585, 3600, 255);

    Command1.set_caption("Save Settings and Exit");
    Command1.move(kLabelX, 4080, 2775, 495);
    Command5.set_caption("Restore Defaults");
    Command5.move(3090, 4080, 2775, 495);

    // The handlers are reached through lambdas that capture this; the controls are members, so
    // they go with the window.
    Command1.Click = [this] { Command1_Click(); };
    Command5.Click = [this] { Command5_Click(); };
    Browse.Click = [this] { Browse_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    HScroll1.Change = [this] { HScroll1_Change(); };
}

void Settings::Form_Load() {
    // Each box is filled in its own try_step, so a read that fails leaves that box alone and the
    // later boxes still load. Only the exact text "1" ticks the timestamp box.
    rt::try_step([&] { Check2.set_value(ReadSetting(tw_, std::string(setting_key::timestamp)) == "1" ? 1 : 0); });
    rt::try_step([&] { Text5.set_text(ReadSetting(tw_, std::string(setting_key::logs_folder))); });
    rt::try_step([&] { Text3.set_text(ReadSetting(tw_, std::string(setting_key::decks))); });
    // The name comes from the held preferences rather than the file.
    rt::try_step([&] { Text1.set_text(tw_.prefs.UserName); });
    rt::try_step([&] { Text2.set_text(ReadSetting(tw_, std::string(setting_key::wallpaper))); });
}

void Settings::Command1_Click() {
    const bool stamps = Check2.value() == 1;
    const platform::IniEntry stamp{std::string(setting_key::timestamp), stamps ? "1" : "0"};
    // The choice takes effect in the chat at once, even when the name is refused or the write
    // below fails.
    tw_.prefs.ShowTimestamps = stamps;

    const std::string name = Text1.text();
    // "" and "  " pass IsValidName but fail the trim test; "Game" fails the lower-case test; both
    // are refused.
    const bool refused = !IsValidName(name) || rt::lcase(name) == "game" || rt::trim(name).empty();
    // A refused name still stores the timestamp choice, alone; the window stays either way.
    if (refused && !WriteSettings(tw_, {stamp})) ShowMessageDirect(tw_, SettingsNotSavedText(tw_));
    // An invalid name keeps its text in the box for editing, while the other refusals below empty
    // both the box and the held name.
    if (!IsValidName(name)) {
        ShowMessageDirect(tw_, "Your Username isnt valid, A-Z, a-z, 0-9 please");
        return;
    }
    if (refused) {
        ShowMessageDirect(tw_, "Nice Try, get a REAL username");
        Text1.set_text("");
        tw_.prefs.UserName.clear();
        return;
    }

    const std::string wallpaper = Text2.text();
    // Computed once so that the stored text and the text given to the log below are the same.
    const std::string logs = with_final_separator(Text5.text());
    // The whole save is one write: should it fail, the file keeps all its old values, nothing
    // changes here either, and the window stays for another try.
    if (!WriteSettings(tw_, {stamp,
                             {std::string(setting_key::username), name},
                             {std::string(setting_key::wallpaper), wallpaper},
                             {std::string(setting_key::logs_folder), logs},
                             {std::string(setting_key::decks), with_final_separator(Text3.text())}})) {
        ShowMessageDirect(tw_, SettingsNotSavedText(tw_));
        return;
    }
    // The held state changes only after the write, so memory and file agree.
    tw_.prefs.UserName = name;
    // An empty box or a missing file skips the load, so the play surface stays as it was.
    if (platform::file_exists(wallpaper)) {
        // A file that is no picture leaves the play surface as it was.
        rt::try_step([&] { tw_.hooks.duel.LoadPlayfield(wallpaper); });
    }
    // The folder is taken even when it cannot be written; LogsFolder then names the folder
    // actually used, which the message shows. A blank folder skips the check.
    tw_.log.LogFolder = logs;
    if (!rt::trim(logs).empty() && !LogFolderUsable(tw_, logs))
        ShowMessageDirect(tw_, "The Log Folder cannot be written to. Game logs will be kept in " +
                                   LogsFolder(tw_).string() + " instead.");

    // The window is hidden, not unloaded, so its controls stay for the next showing.
    hide();
}

void Settings::Command5_Click() {
    // Only the boxes change, and the wallpaper box is emptied; the checkboxes and the skin box are
    // left as they are.
    Text1.set_text(std::string(kDefaultUserName));
    Text5.set_text(DefaultLogFolder(tw_));
    Text3.set_text(DefaultDeckFolder(tw_));
    Text2.set_text("");
}

void Settings::Browse_Click() {
    rt::try_step([&] { comm1.init_dir = tw_.app.path; });
    rt::try_step([&] { comm1.filter = "JPEG Image Files|*.jpg"; });
    // A cancelled dialog leaves the box as it was.
    bool chosen = false;
    // Should showing the dialog fail, chosen stays false and the box is untouched.
    rt::try_step([&] { chosen = comm1.show_open(); });
    if (chosen) rt::try_step([&] { Text2.set_text(comm1.file_name); });
}

// The chosen skin applies at once through the duel window; the save button does not write the skin
// box. The dialog starts at the bundled default skin's file when it exists.
void Settings::Command3_Click() {
    comm1.filter = "settings.ini (settings.ini)";
    const auto default_skin = tw_.path_of("skins\\default\\settings.ini");
    if (platform::file_exists(default_skin)) comm1.file_name = default_skin.string();
    // Cancel changes nothing: neither the box nor the duel window's skin.
    if (!comm1.show_open()) return;
    // A case-insensitive substring test: any path containing "settings.ini", such as
    // "skins/dark/Settings.INI", passes.
    if (!rt::contains_ci(comm1.file_name, "settings.ini")) {
        ShowMessageDirect(tw_, "Please choose a settings.ini file for your skin");
        return;
    }
    Text4.set_text(comm1.file_name);
    std::string skin = Text4.text();
    tw_.hooks.duel.LoadSkin(skin);
}

void Settings::browse_folder(const char* which) {
    // whichFolder ("decks" or "logs") is set before loadPath, so the browse window loads with the
    // right folder kind.
    rt::try_step([&] { tw_.frmBrowse().whichFolder = which; });
    rt::try_step([&] { tw_.frmBrowse().loadPath(); });
    rt::try_step([&] { tw_.frmBrowse().show(this); });
}

void Settings::Command2_Click() { browse_folder("decks"); }
void Settings::Command4_Click() { browse_folder("logs"); }

void Settings::HScroll1_Change() {
    // The caption takes the value before the floor is applied: a move to 25 shows 25, then the bar
    // is put to 40.
    Label4.set_caption(rt::cstr(HScroll1.value()));
    if (HScroll1.value() < kTransparencyFloor) HScroll1.set_value(kTransparencyFloor);
}

}  // namespace tw::win
