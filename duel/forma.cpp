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

constexpr platform::Color kTableLabelBacking = 0xE6EEF2;  // a pale grey

constexpr double kTableLeft = 3480;
constexpr double kSideLeft = kTableLeft + 10215 + 75;
constexpr double kWidth = kSideLeft + 4935 + 105;

void Place(platform::Control& c, double left, double top, double width, double height) {
    c.move(left, top, width, height);
}

}  // namespace

FormA::FormA(Tablewright& tw)
    : platform::Form(tw.app, "FormA"),
      Bar(*this, tw),
      Turn(*this, tw),
      Life(*this, tw),
      CardInfo(*this, tw),
      browser(tw.app.reactor()),
      Winsock1(tw.app.reactor(), "Winsock1"),
      Candidates(tw.app.reactor(), "Candidates"),
      Notes(*this, tw),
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
    chatsend.Click = [this] { chatsend_Click(); };
    chattext.KeyDown = [this](int key, int shift) { chattext_KeyDown(key, shift); };
    ResetGame.Click = [this] { ResetGame_Click(); };
    SoftReset.Click = [this] { SoftReset_Click(); };
    Deck.Click = [this] { Deck_Click(); };
    WireDuelPanels();
    Design();
    Combo2.Click = [this] { Combo2_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Timer2.Tick = [this] { Timer2_Timer(); };
    Winsock1.DataArrival = [this](long bytes) { Winsock1_DataArrival(bytes); };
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
    Place(Image3, kWidth - 720, 60, 300, 270);
    picture(Image3, "minimize.gif");
    Image3.set_tool_tip_text("Minimize");
    Place(Command16, kWidth - 360, 60, 300, 270);
    picture(Command16, "close.gif");
    Command16.set_tool_tip_text("Close");

    // The table and the slot templates lying on it.
    Place(playsurface, kTableLeft, 390, 10215, 7110);
    Place(cardstencil[0], 0, 0, 1065, 1440);
    cardstencil[0].set_visible(false);
    Place(Shape1[0], 0, 0, 1065, 1440);
    Shape1[0].set_visible(false);
    // A card's counter and name labels: a card wide and a line high, black on a pale backing
    // of their own, since the table's picture (the player's own, perhaps) may be dark.
    Place(Label4[0], 0, 0, 855, 195);
    Label4[0].set_visible(false);
    Place(Label5[0], 0, 0, 1065, 195);
    for (platform::Label* l : {&Label4[0], &Label5[0]}) {
        l->set_transparent(false);
        l->set_back_color(kTableLabelBacking);
        l->set_fore_color(0);
    }
    // A long name keeps the counters' size, cut short; its tool tip has it whole.
    Label5[0].set_ellipsis(true);
    copybox.set_visible(false);

    // Hand, counts, duel log.
    Place(hand, kSideLeft, 480, 2955, 2655);
    Place(Stats, kSideLeft + 3000, 480, 1935, 1755);
    Place(chat, kSideLeft, 3225, 4935, 3915);
    Place(chattext, kSideLeft, 7170, 4215, 330);
    chatsend.set_caption("Send");
    Place(chatsend, kSideLeft + 4260, 7170, 675, 330);
    // The meter's percentage stands on its light.
    Place(Image2, kSideLeft + 3000, 7620, 1935, 255);
    Place(hack, kSideLeft + 3000, 7620, 1935, 255);
    hack.set_transparent(true);
    hack.set_fore_color(kWhite);
    hack.set_alignment(platform::Label::Alignment::Center);

    // Connection panel.
    Place(Command2, 390, 7980, 915, 375);
    picture(Command2, "listen normal.jpg");
    Place(Command3, 1365, 7980, 915, 375);
    picture(Command3, "connect normal.jpg");
    Place(cmdCancel, 2340, 7980, 915, 375);
    picture(cmdCancel, "cancel normal.jpg");
    Place(Combo2, 390, 8460, 4215, 315);
    Combo2.set_visible(false);
    Text4.set_text("Enter IP");
    Text4.set_fore_color(kDarkGrey);
    Place(Text4, 390, 8820, 4215, 315);
    Text4.set_visible(false);
    cmdCancel.set_visible(false);
    Place(Text3, 390, 8820, 2415, 315);
    Text3.set_visible(false);
    Label3.set_caption("Select a connection option above.");
    Label3.set_fore_color(kLightGrey);
    Label3.set_transparent(true);
    Place(Label3, 3360, 8040, 3735, 255);
    Check1.set_caption("Log Duel");
    Check1.set_fore_color(kLightGrey);
    Check1.set_back_color(kWindow);
    Place(Check1, 7200, 8040, 1215, 255);

    Timer2.set_interval(60000);
    Timer2.set_enabled(false);

    // The designed menu entries.
    TokenRoot[0].set_caption("TokenRoot");
    LoadDuel.set_visible(false);
    for (platform::Menu* m : {&ChatCommands, &gameplay, &More, &game, &connect2, &Listenwindow2})
        m->set_visible(false);
}

platform::Menu* FormA::macro_item(int k) {
    platform::Menu* items[] = {&Macro1, &Macro2, &Macro3, &Macro4, &Macro5,
                               &Macro6, &Macro7, &Macro8, &Macro9};
    return k >= 1 && k <= 9 ? items[k - 1] : nullptr;
}

void FormA::ClearRichText(platform::RichTextBox& Texx) {
    Texx.set_text("");
    Texx.set_sel_start(0);
    Texx.set_sel_length(0);
    Texx.set_sel_color(tw_.duel.ChatForeColor);
    if (tw_.duel.ChatForeColor != tw_.duel.ChatBackColor) Texx.set_back_color(tw_.duel.ChatBackColor);
}


}  // namespace tw::win
