/*
 * Builds the duel window and gives the rest of the program narrow ways to change it. The
 * constructor builds each panel against the window and hooks the clicks of the chrome and the File
 * menu. It then runs, in this order, the panels' wiring, the design, the table's wiring and the
 * net items' wiring. The other methods enable or rename menu items, open the table's menu, read a
 * token entry, find the table on screen and load the table's picture.
 */
#include "duel/forma.hpp"

#include <string>
#include <string_view>

#include "cards/errors.hpp"
#include "cards/helpers.hpp"
#include "duel/window_design.hpp"
#include "program/tablewright.hpp"

namespace tw::win {

namespace {

using design::Caption;
using design::kDarkGrey;
using design::kLightGrey;
using design::kWhite;
using design::kWindow;

// The card panel's column fills the first 3480 twips, and the table starts there.
constexpr double kTableLeft = 3480;
// The side column starts 75 twips past the table's right edge: 3480 + 10215 + 75 = 13770.
constexpr double kSideLeft = kTableLeft + 10215 + 75;
// The window ends 105 twips past the 4935-wide side column: 13770 + 4935 + 105 = 18810 twips.
constexpr double kWidth = kSideLeft + 4935 + 105;

void Place(platform::Control& c, double left, double top, double width, double height) {
    c.move(left, top, width, height);
}

}  // namespace

// Members are built in their declaration order, so playsurface already exists when Field receives
// it.
FormA::FormA(Tablewright& tw)
    : platform::Form(tw.app, "FormA"),
      Bar(*this, tw),
      Field(*this, playsurface, tw),
      Turn(*this, tw),
      Life(*this, tw),
      CardInfo(*this, tw),
      Hand(*this, tw),
      Counts(*this),
      Chat(*this, tw),
      Connection(*this, tw),
      Notes(*this, tw),
      Moves(*this, tw),
      Looks(*this, tw),
      Launch(*this, tw),
      Dice(tw),
      tw_(tw) {
    // Chrome, closing, the chat input and the resets.
    Image6.MouseDown = [this](int b, int s, double x, double y) { Image6_MouseDown(b, s, x, y); };
    Image6.MouseMove = [this](int b, int s, double x, double y) { Image6_MouseMove(b, s, x, y); };
    Image6.MouseUp = [this](int b, int s, double x, double y) { Image6_MouseUp(b, s, x, y); };
    Title.carry(lblTitle, Image6, *this);
    Image3.Click = [this] { Image3_Click(); };
    Command16.Click = [this] { Command16_Click(); };
    quit.Click = [this] { quit_Click(); };
    ResetGame.Click = [this] { ResetGame_Click(); };
    SoftReset.Click = [this] { SoftReset_Click(); };
    Deck.Click = [this] { Deck_Click(); };
    WireDuelPanels();
    Design();
    WireTable();
    WireNetItems(*this);
}

// The window as designed, before its load. Positions are twips; the table's children are in
// the table's twips.
void FormA::Design() {
    set_caption("Tablewright");
    // Three columns: the card panel, the table, and the hand, counts and duel log.
    move(0, 0, kWidth, 9210);
    set_start_up_position(platform::StartUpPosition::CenterScreen);
    set_back_color(kWindow);
    // The pictures stored with the window; a missing one leaves its control blank.
    auto picture = [this](platform::Image& image, const char* file) { LoadWindowPicture(tw_, image, file); };

    // Chrome.
    Place(Image6, 0, 0, kWidth, 390);
    picture(Image6, "title.jpg");
    Caption(lblTitle, "Tablewright", kDarkGrey);
    Place(lblTitle, 120, 90, 3900, 225);  // wide enough for the OCG mode's title
    lblTitle.set_font_name("Arial");
    lblTitle.set_font_size(9);
    lblTitle.set_font_bold(true);
    // Both buttons are 300 twips wide and 60 apart: in an 18810-wide window, minimise starts at
    // 18090 and close at 18450.
    Place(Image3, kWidth - 720, 60, 300, 270);
    picture(Image3, "minimize.gif");
    Image3.set_tool_tip_text("Minimize");
    Place(Command16, kWidth - 360, 60, 300, 270);
    picture(Command16, "close.gif");
    Command16.set_tool_tip_text("Close");

    // The table; the slot templates lying on it are the field slots' own.
    Place(playsurface, kTableLeft, 390, 10215, 7110);

    // The designed menu entries.
    TokenRoot[0].set_caption("TokenRoot");
    LoadDuel.set_visible(false);
    // File, HP and PlayField stay visible here; the load hides them later.
    for (platform::Menu* m : {&ChatCommands, &gameplay, &More, &game, &connect2, &Listenwindow2}) m->set_visible(false);
}

platform::Menu* FormA::macro_item(int k) {
    platform::Menu* items[] = {&Macro1, &Macro2, &Macro3, &Macro4, &Macro5, &Macro6, &Macro7, &Macro8, &Macro9};
    // Any k outside 1..9 gives nullptr, so Macro10 is not reachable here; k = 3 gives items[2],
    // which is Macro3.
    return k >= 1 && k <= 9 ? items[k - 1] : nullptr;
}

void FormA::EnableGameplay(bool on) { gameplay.set_enabled(on); }
bool FormA::GameplayEnabled() const { return gameplay.enabled(); }
void FormA::EnableLifePoints(bool on) { HP.set_enabled(on); }
void FormA::EnableSettings(bool on) { Settings2.set_enabled(on); }
void FormA::EnableExtraDeckSearch(bool on) { SearchFusionDeck.set_enabled(on); }

void FormA::EnableConnecting(bool on) {
    connect2.set_enabled(on);
    Listenwindow2.set_enabled(on);
}

// This only turns the two menus on; the load is what disables them.
void FormA::EnableOpponentsPileSearch() {
    SearchOppGraveyard.set_enabled(true);
    SearchOppRFG.set_enabled(true);
}

void FormA::NameOpponentsPiles(std::int32_t seat, const std::string& name) {
    // Any seat other than 1 or 2 changes nothing. For seat 2 and the name "Opp", the graveyard
    // item reads "Search Opp GY (Blue)".
    if (seat == 1) {
        Player1GY.set_caption("Search " + name + " GY (Yellow)");
        Player1RFG.set_caption("Search " + name + " RFG (Yellow)");
        Player1GY.set_enabled(true);
        Player1RFG.set_enabled(true);
    } else if (seat == 2) {
        Player2GY.set_caption("Search " + name + " GY (Blue)");
        Player2RFG.set_caption("Search " + name + " RFG (Blue)");
        Player2GY.set_enabled(true);
        Player2RFG.set_enabled(true);
    }
}

bool FormA::OpponentsGraveyardSearchable(std::int32_t seat) const {
    // Any seat other than 1 or 2 gives false.
    return seat == 1 ? Player1GY.enabled() : seat == 2 && Player2GY.enabled();
}

void FormA::PopupTableMenu() { popup_menu(PlayField); }

std::optional<std::string> FormA::TokenMenuName(int Index) const {
    // An entry not loaded in the control array gives nullopt rather than an empty caption.
    if (!TokenRoot.exists(Index)) return std::nullopt;
    return TokenRoot[Index].caption();
}

platform::PointTw FormA::TableOnScreen() const {
    // When the host reports the table's on-screen origin in pixels, each axis is scaled by its own
    // twips-per-pixel factor: (100, 50) at 15 twips per pixel gives (1500, 750).
    if (const auto shown = tw_.app.host().screen_origin_px(playsurface)) {
        const auto screen = tw_.app.screen();
        return {static_cast<double>(screen.twips_per_pixel_x) * shown->x,
                static_cast<double>(screen.twips_per_pixel_y) * shown->y};
    }
    // Otherwise the result is the window's position plus the table's offset inside it.
    return {left() + playsurface.left(), top() + playsurface.top()};
}

void FormA::LoadPlayfield(const std::string& file) { playsurface.load_picture(file); }
void FormA::LoadPlayfieldIfExists(const std::filesystem::path& file) { LoadPictureIfExists(playsurface, file); }

}  // namespace tw::win
