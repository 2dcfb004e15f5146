#include "duel/forma.hpp"

#include <string>
#include <string_view>

#include "cards/errors.hpp"
#include "cards/helpers.hpp"
#include "program/tablewright.hpp"

namespace tw::win {

namespace {

constexpr platform::Color kDarkGrey = 8421504;
constexpr platform::Color kLightGrey = 12632256;
constexpr platform::Color kWhite = 16777215;
constexpr platform::Color kDimDigits = 4210752;
// The window is dark, so that the white life points, the light-grey menu labels and the dim
// digits behind the counts all read as designed.
constexpr platform::Color kWindow = 2630692;  // &H282424

constexpr double kTableLeft = 3480;
constexpr double kSideLeft = kTableLeft + 10215 + 75;
constexpr double kWidth = kSideLeft + 4935 + 105;

void Place(platform::Control& c, double left, double top, double width, double height) {
    c.move(left, top, width, height);
}

void Caption(platform::Label& l, const char* text, platform::Color fore) {
    l.set_caption(text);
    l.set_fore_color(fore);
    l.set_transparent(true);
}

}  // namespace

FormA::FormA(Tablewright& tw)
    : platform::Form(tw.app, "FormA"),
      Field(*this, tw),
      CardInfo(*this, tw),
      Hand(*this, tw),
      Counts(*this),
      Chat(*this, tw),
      Connection(*this, tw),
      Moves(*this, tw),
      Looks(*this, tw),
      tw_(tw) {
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
    Place(Image3, kWidth - 720, 60, 300, 270);
    picture(Image3, "minimize.gif");
    Image3.set_tool_tip_text("Minimize");
    Place(Command16, kWidth - 360, 60, 300, 270);
    picture(Command16, "close.gif");
    Command16.set_tool_tip_text("Close");
    struct BarLabel {
        platform::Label& label;
        const char* text;
        double width;
    };
    for (const BarLabel& b : {BarLabel{lblFile, "File", 285}, BarLabel{lblChat, "Chat", 375},
                              BarLabel{lblGameplay, "Gameplay", 765}, BarLabel{lblMore, "More", 405}}) {
        Caption(b.label, b.text, kLightGrey);
        b.label.set_auto_size(true);
        Place(b.label, 0, 105, b.width, 210);
    }

    // The table; the slot templates lying on it are the field slots' own.
    Place(playsurface, kTableLeft, 390, 10215, 7110);
    auto& note = StickyNote[0];
    note.set_caption("Sticky Note");
    note.set_back_color(8454143);
    Place(note, 4005, 2985, 855, 855);
    note.set_font_name("Arial");
    note.set_font_size(8.25);
    note.set_visible(false);
    copybox.set_visible(false);

    // Phase labels, one row below the table.
    struct PhaseLabel {
        platform::Label& label;
        const char* text;
        double left, width;
    };
    for (const PhaseLabel& p : {PhaseLabel{draw, "Draw", 5265, 735}, PhaseLabel{standby, "Standby", 6120, 1185},
                                PhaseLabel{main1, "Main 1", 7365, 990}, PhaseLabel{attack, "Attack", 8415, 930},
                                PhaseLabel{main2, "Main 2", 9495, 960}, PhaseLabel{endphase, "End", 10560, 630},
                                PhaseLabel{OppTurn, "Opp. Turn", 11265, 1650}}) {
        Caption(p.label, p.text, kDarkGrey);
        Place(p.label, p.left, 7560, p.width, 285);
    }

    // Life points.
    struct LpLabel {
        platform::Label& label;
        const char* text;
        platform::Color fore;
        double left, width, height;
    };
    for (const LpLabel& l : {LpLabel{Label6, "you:", kWhite, 570, 615, 390},
                             LpLabel{Label2, "0000", kDimDigits, 1215, 735, 300},
                             LpLabel{Text1, "8000", kWhite, 1215, 735, 360},
                             LpLabel{Label7, "opp:", kWhite, 2700, 615, 390},
                             LpLabel{Label1, "0000", kDimDigits, 3315, 735, 300},
                             LpLabel{Text2, "8000", kWhite, 3315, 735, 300}}) {
        Caption(l.label, l.text, l.fore);
        Place(l.label, l.left, 7560, l.width, l.height);
        l.label.set_font_name("Arial");
        l.label.set_font_size(14.25);
        l.label.set_font_bold(true);
        // The value lies over its dim digits: both end at the right edge.
        l.label.set_alignment(platform::Label::Alignment::Right);
    }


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
