// Reset ends the duel and its connection and goes back to the deck editor for a new deck; soft
// reset keeps the connection and goes back for side-deck changes only.
#include <string>

#include "cards/duel_log.hpp"
#include "cards/game_log.hpp"
#include "cards/hax.hpp"
#include "cards/helpers.hpp"
#include "deckeditor/deckmaker.hpp"
#include "duel/forma.hpp"
#include "net/commands.hpp"
#include "net/connection.hpp"
#include "net/receiver.hpp"
#include "net/send_command.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"
#include "table/field_pictures.hpp"
#include "table/pile_viewer.hpp"
#include "table/piles.hpp"

namespace tw::win {

namespace {

constexpr int kLastSlot = 24;

// The deck editor's controls that a soft reset locks: everything that searches, chooses a set
// or a list, or opens and saves files. Taking the deck to the duel stays possible.
std::vector<platform::Control*> SearchAndSetControls(DeckMaker& dm) {
    return {&dm.File1,    &dm.Grid,     &dm.Command1,  &dm.Command2,     &dm.Command3,  &dm.Command4,  &dm.Command6,
            &dm.Command7, &dm.Command8, &dm.Combo1,    &dm.NameContains, &dm.AtkSearch, &dm.DefSearch, &dm.LevelSearch,
            &dm.TypeIcon, &dm.Combo2,   &dm.Combo3,    &dm.Combo4,       &dm.Combo5,    &dm.Command11, &dm.Attrib,
            &dm.typebox,  &dm.TrapType, &dm.SpellType, &dm.DescContains};
}

}  // namespace

void FormA::Deck_Click() {
    CardInfo.ShowPictureView();
    ResetGame.Click();
}

void FormA::ResetGame_Click() {
    rt::try_step([&] { tw_.hax().hide(); });
    const bool connected = Connection.Connected();
    const auto answer =
        connected ? tw_.app.msg_box(
                        "You are currently playing a game, resetting will disconnect you, Do you want to reset?",
                        platform::MsgButtons::YesNo, platform::MsgIcon::None, "Tablewright " + tw_.duel.VersionText)
                  : tw_.app.msg_box("Are you sure you want to reset?", platform::MsgButtons::YesNo,
                                    platform::MsgIcon::None, "Tablewright");
    if (answer != platform::MsgResult::Yes) return;

    // The duel's own file gets its last lines before the name changes; the closing lines below
    // go into the new log file, and logging stops only further down.
    rt::try_step([&] { SaveLogNow(tw_); });
    tw_.log.LogFileName = NewLogFileName(tw_);
    if (PileViewerVisible(tw_)) tw_.view.unload();
    ChatCommands.set_enabled(true);
    connect2.set_enabled(true);
    Listenwindow2.set_enabled(true);
    tw_.net.counts.Reset();
    IdleListenPanel(tw_);
    AddChat(tw_, tw_.prefs.UserName + " stopped waiting for a connection", "Game", true);
    Chat.ClearMeter();
    tw_.log.ClearCardLinks();
    AddChat(tw_, "Disconnected", "Game", true);
    Connection.Close();
    tw_.duel.MyLP = 8000;
    tw_.duel.OppLP = 8000;
    Life.ShowMine();
    Life.ShowOpponent();
    tw_.piles.Reset();
    ResetFrameNumbers(tw_);

    for (int slot = 1; slot <= kLastSlot; ++slot) Field.UnloadSlot(slot);
    rt::try_step([&] { tw_.field.EmptyGrid(); });
    // The next opponent may never send counts: the last one's must not stand for theirs.
    rt::try_step([&] { Counts.ClearOpponentCounts(); });
    rt::try_step([&] { Connection.Close(); });
    Field.HideTemplateSlot();
    tw_.net.conn.LeaveSeat();
    rt::try_step([&] { SaveLogNow(tw_); });
    StopLogging(tw_);
    CardInfo.Clear();
    rt::try_step([&] { gameplay.set_enabled(false); });
    rt::try_step([&] { HP.set_enabled(false); });
    rt::try_step([&] { Hand.Clear(); });
    rt::try_step([&] { Chat.Empty(); });
    rt::try_step([&] { AddChat(tw_, "Game Reset!", "Game", false); });

    rt::try_step([&] {
        DeckMaker& dm = tw_.DeckMaker();
        for (platform::Control* c : SearchAndSetControls(dm)) rt::try_step([&] { c->set_enabled(true); });
        rt::try_step([&] { dm.Command5.set_enabled(true); });
        rt::try_step([&] { dm.set_caption("Deck Shop"); });
        rt::try_step([&] { dm.Label4.set_caption("Tablewright " + tw_.duel.VersionText); });
    });
    rt::try_step([&] { Connection.EnableButtons(); });
    rt::try_step([&] { hide(); });
    rt::try_step([&] { tw_.DeckMaker().show(); });
}

void FormA::SoftReset_Click() {
    rt::try_step([&] { tw_.hax().hide(); });
    const auto answer = tw_.app.msg_box(
        "Do you want to soft reset?\r\n"
        "Your deck/hand/graveyard/RFG will all be put back into your deck.\r\n"
        "You`ll be taken to the Deck Maker Window where you may add in Side Deck cards.\r\n"
        "You`ll remain connected to your opponent.\r\n"
        "The Deck Maker will allow you to add in cards from your Side Deck, Everything else is locked\r\n"
        "If you are doing this for a GLOAMWICK effect, Use the 'movement' options under 'gameplay' menua instead",
        platform::MsgButtons::YesNo, platform::MsgIcon::None, "Tablewright");
    if (answer != platform::MsgResult::Yes) return;

    if (PileViewerVisible(tw_)) rt::try_step([&] { tw_.view.unload(); });
    rt::try_step([&] { hide(); });
    rt::try_step([&] {
        ChatCommands.set_enabled(true);
        connect2.set_enabled(true);
        Listenwindow2.set_enabled(true);
    });
    tw_.log.ClearCardLinks();
    // The graveyard goes only after the life-point line below, whose counts still show it.
    rt::try_step([&] { tw_.piles.EmptyDecksAndHand(); });
    rt::try_step([&] { Chat.ClearMeter(); });
    // The running counts stay: the peer's table goes on counting this connection's commands,
    // and counts set back on one side only would show the honest player as tampering.
    tw_.net.counts.ClearMeter();
    rt::try_step([&] { tw_.field.EmptyGrid(); });
    tw_.duel.MyLP = 8000;
    rt::try_step([&] { SendCommand(tw_, cmd::LifePoints(tw_.duel.MyLP)); });
    rt::try_step([&] { AddChat(tw_, tw_.prefs.UserName + " is now at 8000 LP)", "Game", true); });
    rt::try_step([&] { Life.ShowMine(); });
    rt::try_step([&] { tw_.piles.EmptyTrash(); });
    Field.HideTemplateSlot();
    CardInfo.Clear();
    rt::try_step([&] { Hand.Clear(); });
    rt::try_step([&] { SaveLogNow(tw_); });
    // The duel goes on, and so does its game log: what the box showed stays part of it.
    rt::try_step([&] { Chat.CutStart(rt::len(Chat.Text()) + 1); });
    rt::try_step([&] { AddChat(tw_, tw_.prefs.UserName + "`s Game was Soft Reset!", "Game", true); });

    rt::try_step([&] {
        DeckMaker& dm = tw_.DeckMaker();
        for (platform::Control* c : SearchAndSetControls(dm)) rt::try_step([&] { c->set_enabled(false); });
        rt::try_step([&] { dm.set_caption("Deck Shop (Search/Set Options Locked)"); });
        rt::try_step(
            [&] { dm.Label4.set_caption("Tablewright " + tw_.duel.VersionText + " (Search/Set Options Locked)"); });
        rt::try_step([&] { dm.show(); });
    });
    for (int slot = 1; slot <= kLastSlot; ++slot)
        rt::try_step([&] { RemoveFieldCard(tw_, static_cast<std::int16_t>(slot)); });
    rt::try_step([&] { ShuffleDeck(tw_); });
    rt::try_step([&] { AddChat(tw_, tw_.prefs.UserName + " has shuffled their deck", "Game", true); });
}

}  // namespace tw::win
