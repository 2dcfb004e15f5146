// The duel window's load: the settings, the start values of the duel state, the menus and the
// welcome lines. Its order is observable (the user-name box comes before the version text, the
// second-copy test after the settings were read and written).
#include <algorithm>
#include <filesystem>
#include <string>

#include "cards/duel_log.hpp"
#include "cards/errors.hpp"
#include "cards/game_log.hpp"
#include "cards/helpers.hpp"
#include "cards/settings.hpp"
#include "cards/site.hpp"
#include "cards/token_files.hpp"
#include "duel/forma.hpp"
#include "platform/files/files.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw::win {

// Any step may fail; it is skipped without a word and the load goes on.
void FormA::Form_Load() {
    tw_.random.randomize(tw_.app.clock().time_of_day_s());
    tw_.editor.SearchResults.clear();
    tw_.cards.ClearSpareCards();

    rt::try_step([&] { tw_.prefs.JabberServer = ReadSetting(tw_, std::string(setting_key::jabber)); });
    rt::try_step([&] { tw_.prefs.ShowTimestamps = ReadSetting(tw_, std::string(setting_key::timestamp)) == "1"; });
    rt::try_step(
        [&] { ReadUserName(tw_, [&] { ShowMessage(tw_, "Make sure you goto Menu|Settings to set your username"); }); });
    rt::try_step([&] {
        const std::string wallpaper = ReadSetting(tw_, std::string(setting_key::wallpaper));
        // Without a picture of the player's own, the table shows where its piles lie.
        LoadPictureIfExists(playsurface, wallpaper.empty()
                                             ? tw_.path_of(kDefaultPlayfield)
                                             : platform::resolve(tw_.folder(), std::filesystem::path(wallpaper)));
    });
    rt::try_step([&] { Connection.FillDuelModes(); });
    rt::try_step([&] { tw_.net.Start(); });
    rt::try_step([&] { tw_.prefs.ClearMacros(); });
    rt::try_step([&] { Chat.Empty(); });
    tw_.duel.ChatInMainWindow = true;
    rt::try_step([&] { Notes.StickyNoteMenu.set_visible(false); });
    tw_.duel.VersionText = "Version 9.1";
    if (tw_.app.command == "-ocg") tw_.duel.VersionText += " [OCG Mode]";

    rt::try_step([&] { SubmitLoss.set_visible(false); });
    Connection.Load();
    rt::try_step([&] { lblTitle.set_caption("Tablewright " + tw_.duel.VersionText); });
    rt::try_step([&] { Bar.Place(lblTitle); });
    rt::try_step([&] { set_border_style(platform::BorderStyle::None); });

    rt::try_step([&] {
        tw_.log.LogFolder = ReadSetting(tw_, std::string(setting_key::logs_folder));
        tw_.log.LogFileName = NewLogFileName(tw_);
    });

    // A second copy ends here without a word.
    if (tw_.app.prev_instance()) tw_.app.end();

    rt::try_step([&] { HP.set_visible(false); });
    tw_.duel.MyLP = 8000;
    tw_.duel.OppLP = 8000;
    tw_.log.ClearCardLinks();

    rt::try_step([&] { FillMacros(); });
    rt::try_step([&] { FillTokenMenu(); });
    rt::try_step([&] { Counts.LabelStats(); });

    tw_.duel.ChatForeColor = 0;
    tw_.duel.ChatBackColor = 16777215;
    Chat.ClearInColours();
    CardInfo.PrepareTextView();
    rt::try_step([&] { SearchFusionDeck.set_enabled(false); });

    rt::try_step([&] {
        tw_.piles.Empty();
        tw_.field.EmptyGrid();
    });

    rt::try_step([&] { Field.HideTemplateName(); });
    rt::try_step([&] { gameplay.set_enabled(false); });
    rt::try_step([&] { HP.set_enabled(false); });
    tw_.duel.Phase = 1;

    rt::try_step([&] { Hand.HideCardMenu(); });
    rt::try_step([&] { Field.HideCardMenu(); });
    rt::try_step([&] { PlayField.set_visible(false); });

    rt::try_step([&] {
        Player1GY.set_caption("Search...");
        Player1GY.set_enabled(false);
    });
    rt::try_step([&] { Player2GY.set_enabled(false); });
    rt::try_step([&] {
        Player1RFG.set_caption("Search...");
        Player1RFG.set_enabled(false);
    });
    rt::try_step([&] { Player2RFG.set_enabled(false); });
    rt::try_step([&] { SearchOppGraveyard.set_enabled(false); });
    rt::try_step([&] { SearchOppRFG.set_enabled(false); });

    rt::try_step([&] { show(); });
    rt::try_step([&] { Turn.ShowPhase(); });
    rt::try_step([&] { WelcomeLines(); });
    rt::try_step([&] { File.set_visible(false); });
}

void FormA::FillMacros() {
    for (int k = 1; k <= 9; ++k) rt::try_step([&] { ReadMacro(tw_, k); });
    for (int k = 1; k <= 9; ++k) rt::try_step([&] { macro_item(k)->set_caption(tw_.prefs.Macros[k]); });
}

void FormA::FillTokenMenu() {
    const auto names = ReadTokenList(tw_);
    std::vector<std::string> entries;
    // A name whose token the token file lacks would be put down as "bad card": such a list is
    // what a token save cut off between its two files leaves.
    if (names)
        for (const std::string& n : *names)
            if (!n.empty() && HasToken(tw_, n)) entries.push_back(n);
    // Entries of a longer list before go; the first is the menu's own and stays.
    for (int i = TokenRoot.ubound(); i >= std::max<int>(1, static_cast<int>(entries.size())); --i)
        if (TokenRoot.exists(i)) TokenRoot.unload(i);
    // An empty list offers nothing to choose, like a missing one.
    if (entries.empty()) {
        TokenRoot[0].set_caption("No Tokens");
        TokenRoot[0].set_enabled(false);
        return;
    }
    TokenRoot[0].set_caption(entries[0]);
    TokenRoot[0].set_enabled(true);
    for (int i = 1; i < static_cast<int>(entries.size()); ++i) {
        platform::Menu& item = TokenRoot.exists(i) ? TokenRoot[i] : TokenRoot.load(i);
        item.set_caption(entries[static_cast<std::size_t>(i)]);
        item.set_enabled(true);
        item.set_visible(true);
    }
}

void FormA::WelcomeLines() {
    AddChat(tw_,
            "Tablewright " + tw_.duel.VersionText + ". Visit [link=" + SiteUrl(tw_, site::kHome) +
                "] for updates and news.",
            "Game", false);
    AddChat(tw_, "Cant Host a Duel? Try this page: [link=" + SiteUrl(tw_, site::kForumHelp) + "]", "Game", false);
}

}  // namespace tw::win
