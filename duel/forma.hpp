#pragma once
// The duel window: the table.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "cards/card_panel.hpp"
#include "cards/title_drag.hpp"
#include "duel/dice_keys.hpp"
#include "duel/launchers.hpp"
#include "duel/life_points.hpp"
#include "duel/menu_bar.hpp"
#include "duel/menu_item.hpp"
#include "duel/phases.hpp"
#include "duel/sticky_notes.hpp"
#include "net/chat_box.hpp"
#include "net/connection_panel.hpp"
#include "platform/controls/control_array.hpp"
#include "platform/controls/controls.hpp"
#include "platform/controls/grid.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/menu.hpp"
#include "platform/rt/rt.hpp"
#include "table/field_slots.hpp"
#include "table/hand.hpp"
#include "table/looks.hpp"
#include "table/pile_counts.hpp"
#include "table/pile_moves.hpp"

namespace tw {
class Tablewright;

// The table's picture when the settings name none, in the program folder.
inline constexpr std::string_view kDefaultPlayfield = "images\\playfield.png";

namespace win {

class FormA : public platform::Form {
public:
    explicit FormA(Tablewright& tw);

    // Tells the peer and the player that a procedure of this window failed.
    void sendError(const std::string& Location);
    // Runs a procedure that traps its errors: what it did before an error stays done, and the
    // error goes to the peer and the player under that name.
    template <class F>
    void Trapped(const std::string& Location, F&& procedure) {
        if (rt::trap(std::forward<F>(procedure))) sendError(Location);
    }

    // Hooks that the skins fill.
    void LoadSkin(std::string& SkinPath);  // applies a skin; SkinPath ends up as its name

    // What the rest of the program may change of the window's menus and its table.
    void EnableGameplay(bool on);  // the "Gameplay" menu
    bool GameplayEnabled() const;
    void EnableLifePoints(bool on);  // the "HP" menu
    void EnableSettings(bool on);    // File, Settings
    void EnableExtraDeckSearch(bool on);
    void EnableConnecting(bool on);  // the Game menu's Manual Connect and Listen
    // The opponent's piles offered for a search once their seat is known: the two menus, then
    // the seat's items under their name.
    void EnableOpponentsPileSearch();
    void NameOpponentsPiles(std::int32_t seat, const std::string& name);
    // Whether the graveyard of the player in `seat` (1 or 2) is offered for a search.
    bool OpponentsGraveyardSearchable(std::int32_t seat) const;
    // The table's own menu, opened under the pointer.
    void PopupTableMenu();
    // The token name of the Tokens menu's entry `Index`; nullopt for an entry it does not hold.
    std::optional<std::string> TokenMenuName(int Index) const;
    // The table's top-left corner on the screen, in twips (its design place when not shown).
    platform::PointTw TableOnScreen() const;
    void LoadPlayfield(const std::string& file);
    void LoadPlayfieldIfExists(const std::filesystem::path& file);

    // ---- Window chrome: title, minimise, close, the label menu bar ----
    platform::Image Image6{this, "Image6"};  // title picture; dragging it moves the window
    platform::Label lblTitle{this, "lblTitle"};
    platform::Image Image3{this, "Image3"};        // minimise
    platform::Image Command16{this, "Command16"};  // close
    MenuBar Bar;

    // ---- The table; the field-slot controls and sticky notes (Notes) lie on it, in its twips ----
    platform::PictureBox playsurface{this, "playsurface"};
    FieldSlots Field;  // the slots' controls, and the card menu a right click on a card opens

    // ---- Phase labels and life points ----
    TurnPhases Turn;
    LifePoints Life;

    // ---- Card panel ----
    CardPanel CardInfo;

    // ---- Hand, pile counts, duel log and chat input ----
    HandPanel Hand;  // the list, and the menu a right click on a hand card opens
    PileCounts Counts;
    // The duel log, the chat input and the tamper meter.
    ChatBox Chat;

    // ---- Connection panel, with the duel socket ----
    ConnectionPanel Connection;

    // ---- Menus (all hidden from the menu bar; the label bar and right clicks open them) ----
    MenuItem File{this, "File", "File"};
    MenuItem SoftReset{&File, "SoftReset", "\"Soft\" Reset"};
    MenuItem ResetGame{&File, "ResetGame", "Reset Game"};
    MenuItem Settings2{&File, "Settings2", "Settings"};
    MenuItem Deck{&File, "Deck", "Deck", "Ctrl+Y"};
    MenuItem LoadDuel{&File, "LoadDuel", "Load Auto-Saved Duel"};
    MenuItem quit{&File, "quit", "Quit", "Ctrl+Q"};

    MenuItem ChatCommands{this, "ChatCommands", "Chat"};
    MenuItem Macro1{&ChatCommands, "Macro1", "", "F1"};
    MenuItem Macro2{&ChatCommands, "Macro2", "", "F2"};
    MenuItem Macro3{&ChatCommands, "Macro3", "", "F3"};
    MenuItem Macro4{&ChatCommands, "Macro4", "", "F4"};
    MenuItem Macro5{&ChatCommands, "Macro5", "", "F5"};
    MenuItem Macro6{&ChatCommands, "Macro6", "", "F6"};
    MenuItem Macro7{&ChatCommands, "Macro7", "", "F7"};
    MenuItem Macro8{&ChatCommands, "Macro8", "", "F8"};
    MenuItem Macro9{&ChatCommands, "Macro9", "", "F9"};
    MenuItem Macro10{&ChatCommands, "Macro10", "Edit Macros", "F11"};

    MenuItem gameplay{this, "gameplay", "Gameplay"};
    MenuItem HandGamePlay{&gameplay, "HandGamePlay", "Hand Gameplay"};
    MenuItem DiscardRandom{&HandGamePlay, "DiscardRandom", "Discard Card at Random from Hand"};
    MenuItem ShowRandomCard{&HandGamePlay, "ShowRandomCard", "Show Card at Random from hand"};
    MenuItem ShowHand2{&HandGamePlay, "ShowHand2", "Show Hand"};
    MenuItem DeckGamePlay{&gameplay, "DeckGamePlay", "Decks Gameplay"};
    MenuItem Shuffle{&DeckGamePlay, "Shuffle", "Shuffle Deck", "Ctrl+S"};
    MenuItem searchdeck{&DeckGamePlay, "searchdeck", "Search Deck", "Ctrl+K"};
    MenuItem ViewXCards{&DeckGamePlay, "ViewXCards", "View Top of the Deck"};
    MenuItem ShowTopCardOfDeck{&DeckGamePlay, "ShowTopCardOfDeck", "Show Top Card of Deck"};
    MenuItem DiscardTop{&DeckGamePlay, "DiscardTop", "Discard Top Card of Deck", "Ctrl+T"};
    MenuItem FlipDeck{&DeckGamePlay, "FlipDeck", "Flip Deck Upside Down", "Ctrl+O"};
    MenuItem ViewOppDeck{&DeckGamePlay, "ViewOppDeck", "View Opponents Deck"};
    MenuItem RFGGameplay{&gameplay, "RFGGameplay", "Graveyard/RFG Gameplay"};
    MenuItem SearchTrash{&RFGGameplay, "SearchTrash", "Search Your Graveyard", "Ctrl+G"};
    MenuItem SearchOppGraveyard{&RFGGameplay, "SearchOppGraveyard", "Other Graveyards"};
    MenuItem Player1GY{&SearchOppGraveyard, "Player1GY", "Search Player 1 GY (Yellow)"};
    MenuItem Player2GY{&SearchOppGraveyard, "Player2GY", "Search Player 2 GY (Blue)"};
    MenuItem SearchYourRFG{&RFGGameplay, "SearchYourRFG", "Search Your RFG", "Ctrl+I"};
    MenuItem SearchOppRFG{&RFGGameplay, "SearchOppRFG", "Other RFG"};
    MenuItem Player1RFG{&SearchOppRFG, "Player1RFG", "Search Player 1 RFG (Yellow)"};
    MenuItem Player2RFG{&SearchOppRFG, "Player2RFG", "Search Player 2 RFG (Blue)"};
    MenuItem Movement{&gameplay, "Movement", "Movement"};
    MenuItem Hand2{&Movement, "Hand2", "Hand"};
    MenuItem Hand2Deck{&Hand2, "Hand2Deck", "Move Hand to Deck"};
    MenuItem Hand2GY{&Hand2, "Hand2GY", "Move Hand to Graveyard"};
    MenuItem Hand2RFG{&Hand2, "Hand2RFG", "Move Hand to RFG"};
    MenuItem Dek{&Movement, "Dek", "Deck"};
    MenuItem Deck2Hand{&Dek, "Deck2Hand", "Move Deck to Hand"};
    MenuItem Deck2GY{&Dek, "Deck2GY", "Move Deck to Graveyard"};
    MenuItem Deck2RFG{&Dek, "Deck2RFG", "Move Deck to RFG"};
    MenuItem GY{&Movement, "GY", "Graveyard"};
    MenuItem GY2Hand{&GY, "GY2Hand", "Move Graveyard to Hand"};
    MenuItem GY2Deck{&GY, "GY2Deck", "Move Graveyard to Deck"};
    MenuItem GY2RFG{&GY, "GY2RFG", "Move Graveyard to RFG"};
    MenuItem RFG{&Movement, "RFG", "RFG"};
    MenuItem RFG2Hand{&RFG, "RFG2Hand", "Move RFG to Hand"};
    MenuItem RFG2Deck{&RFG, "RFG2Deck", "Move RFG to Deck"};
    MenuItem RFG2GY{&RFG, "RFG2GY", "Move RFG to Graveyard"};
    MenuItem NextPhase{&gameplay, "NextPhase", "Next Phase", "Ctrl+P"};
    MenuItem drawcard{&gameplay, "drawcard", "Draw Card", "Ctrl+D"};
    MenuItem DrawAndShow{&gameplay, "DrawAndShow", "Draw and Show Card", "Ctrl+W"};
    MenuItem End_Turn{&gameplay, "End_Turn", "End Turn", "Ctrl+E"};
    MenuItem flipcoin{&gameplay, "flipcoin", "Flip Coin", "Ctrl+F"};
    MenuItem RollDice{&gameplay, "RollDice", "Roll 6d Dice", "Ctrl+R"};
    MenuItem SearchFusionDeck{&gameplay, "SearchFusionDeck", "Search Extra Deck", "Ctrl+U"};
    MenuItem SubmitLoss{&gameplay, "SubmitLoss", "Submit Ladder Loss"};

    MenuItem More{this, "More", "More"};
    MenuItem Help{&More, "Help", "Help"};
    MenuItem updateMySet{&More, "updateMySet", "Update Card Set"};
    MenuItem utilitiess{&More, "utilitiess", "Utilities"};
    MenuItem launchChat{&utilitiess, "launchChat", "IRC Chat"};
    MenuItem launchScrollkeep{&utilitiess, "launchScrollkeep", "Scrollkeep"};
    MenuItem bridgehall{&utilitiess, "bridgehall", "Bridgehall"};
    MenuItem editMyToken{&utilitiess, "editMyToken", "Token Editor"};
    MenuItem about2{&More, "about2", "About"};

    MenuItem game{this, "game", "Game"};
    MenuItem Lookforopp{&game, "Lookforopp", "Online Connect"};
    MenuItem connect2{&game, "connect2", "Manual Connect", "Ctrl+N"};
    MenuItem Listenwindow2{&game, "Listenwindow2", "Listen", "Ctrl+L"};

    MenuItem HP{this, "HP", "HP"};
    MenuItem HPCustom{&HP, "HPCustom", "Custom..."};
    MenuItem Sub1000{&HP, "Sub1000", "Subtract 1000"};
    MenuItem sub200{&HP, "sub200", "Subtract 800"};
    MenuItem sub500{&HP, "sub500", "Subtract 500"};
    MenuItem Sub100{&HP, "Sub100", "Subtract 100"};
    MenuItem Sub50{&HP, "Sub50", "Subtract 50"};
    MenuItem Subtract25{&HP, "Subtract25", "Halve LP"};
    MenuItem Add25{&HP, "Add25", "Double LP"};
    MenuItem add50{&HP, "add50", "Add 50"};
    MenuItem add100{&HP, "add100", "Add 100"};
    MenuItem add500{&HP, "add500", "Add 500"};
    MenuItem add200{&HP, "add200", "Add 800"};
    MenuItem add1000{&HP, "add1000", "Add 1000"};
    MenuItem ShowCalc2{&HP, "ShowCalc2", "Calculator"};

    MenuItem PlayField{this, "PlayField", "PlayField"};
    MenuItem Phases{&PlayField, "Phases", "Phases"};
    MenuItem PhaseDraw{&Phases, "PhaseDraw", "Draw"};
    MenuItem PhaseStandby{&Phases, "PhaseStandby", "Standby"};
    MenuItem PhaseMain1{&Phases, "PhaseMain1", "Main 1"};
    MenuItem PhaseAttack{&Phases, "PhaseAttack", "Attack"};
    MenuItem PhaseMain2{&Phases, "PhaseMain2", "Main 2"};
    MenuItem PhaseEnd{&Phases, "PhaseEnd", "End"};
    MenuItem LP{&PlayField, "LP", "LP"};
    MenuItem LPCustom{&LP, "LPCustom", "Custom..."};
    MenuItem LPSub1000{&LP, "LPSub1000", "Subtract 1000"};
    MenuItem LPSub200{&LP, "LPSub200", "Subtract 800"};
    MenuItem LPSub500{&LP, "LPSub500", "Subtract 500"};
    MenuItem LPSub100{&LP, "LPSub100", "Subtract 100"};
    MenuItem LPSub50{&LP, "LPSub50", "Subtract 50"};
    MenuItem LPHalve{&LP, "LPHalve", "Halve LP"};
    MenuItem LPDouble{&LP, "LPDouble", "Double LP"};
    MenuItem LPAdd50{&LP, "LPAdd50", "Add 50"};
    MenuItem LPAdd100{&LP, "LPAdd100", "Add 100"};
    MenuItem LPAdd500{&LP, "LPAdd500", "Add 500"};
    MenuItem LPAdd200{&LP, "LPAdd200", "Add 800"};
    MenuItem LPAdd1000{&LP, "LPAdd1000", "Add 1000"};
    MenuItem ShowCalc{&LP, "ShowCalc", "Calculator"};
    MenuItem EndYourTurn{&PlayField, "EndYourTurn", "End Your Turn"};
    MenuItem ChangePlayField{&PlayField, "ChangePlayField", "Change Playfield"};
    MenuItem MakeStickyNote{&PlayField, "MakeStickyNote", "Make Sticky Note"};
    MenuItem Tokens{&PlayField, "Tokens", "Tokens"};
    // One entry per token name; element 0 is the designed one.
    platform::ControlArray<platform::Menu> TokenRoot{&Tokens, "TokenRoot"};

    // The sticky notes: declared where their menu is among the menus. Their labels lie on the
    // table after every control declared on it above.
    StickyNotes Notes;

    // What the window's menus and its table reach: they have no controls of their own.
    PileMoves Moves;
    PileLooks Looks;

    // What the "More" menu's and the "Gameplay" menu's items start: the program's other windows,
    // the die and the coin.
    WindowLaunchers Launch;
    DiceAndCoin Dice;

    // The macro items in order: Macro1 .. Macro9.
    platform::Menu* macro_item(int k);

protected:
    void Form_Load() override;

    Tablewright& tw_;

private:
    void Design();
    // Parts of the load, each a step or a group of steps.
    void FillMacros();
    void WelcomeLines();

public:
    // The Tokens menu from the token files as they are now: at load, and when they change.
    void FillTokenMenu();

private:
    // The items of the window's menus and the table's events that the table's panels handle.
    void WireTable();

    // Window chrome and closing.
public:
    void Image6_MouseDown(int Button, int Shift, double X, double Y);
    void Image6_MouseMove(int Button, int Shift, double X, double Y);
    void Image6_MouseUp(int Button, int Shift, double X, double Y);
    void Image3_Click();
    void Command16_Click();
    void quit_Click();

    // ---- Reset and soft reset (the quit's steps are Shutdown's) ----
public:
    void ResetGame_Click();
    void SoftReset_Click();
    // File, Deck: the card panel's picture view, then the game reset.
    void Deck_Click();

protected:
    void Form_Unload(bool& cancel) override;

private:
    // What closing the duel window does once the player has agreed; it ends the program.
    [[noreturn]] void Shutdown();
    TitleDrag Title;
    // The other windows closed, in the shutdown's order.
    void CloseOtherWindows();
    // The window's items and events that its panels' procedures answer.
    void WireDuelPanels();
};

// The shared menus' items whose procedures the chat box and the connection panel hold (the Chat
// menu's macros, the Game menu): each hands its event to its panel.
void WireNetItems(FormA& window);

// A skin's folder name (lower case) from the path of its settings file under the program's
// skins folder; nullopt for a path that leads anywhere else.
std::optional<std::string> SkinName(const Tablewright& tw, const std::string& skin_path);

}  // namespace win
}  // namespace tw
