// Life points: the "HP" pop-up on the own value and the table menu's "LP" submenu with the
// same actions, the typed value, and the colours of both values.
#include "duel/life_points.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "cards/duel_log.hpp"
#include "cards/errors.hpp"
#include "cards/helpers.hpp"
#include "duel/forma.hpp"
#include "duel/window_design.hpp"
#include "net/commands.hpp"
#include "net/send_command.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw {

std::optional<std::int32_t> FitLifePoints(Tablewright& tw, double value) {
    const double rounded = rt::round_half_even(value);
    if (std::isfinite(rounded) && rounded >= std::numeric_limits<std::int32_t>::min() &&
        rounded <= std::numeric_limits<std::int32_t>::max())
        return static_cast<std::int32_t>(rounded);
    ShowMessage(tw, std::string(kLifePointsOutOfRange));
    return std::nullopt;
}

void SendMyLifePoints(Tablewright& tw) { SendCommand(tw, cmd::LifePoints(tw.duel.MyLP)); }

namespace win {

namespace {

enum class LpChange { Subtract, Halve, Double, Add };

// One row of both life-point menus: what its items do.
struct LifePointAction {
    LpChange change;
    std::int32_t amount;
    const char* log_text;  // after the user name, before the new value
};

// The items named 200 change by 800: their captions say so, and so do they.
constexpr LifePointAction kLifePointActions[] = {
    {LpChange::Subtract, 1000, " loses 1000 LP ("}, {LpChange::Subtract, 800, " loses 800 LP ("},
    {LpChange::Subtract, 500, " loses 500 LP ("},   {LpChange::Subtract, 100, " loses 100 LP ("},
    {LpChange::Subtract, 50, " loses 50 LP ("},     {LpChange::Halve, 0, " loses half their LP ("},
    {LpChange::Double, 0, " doubles their LP ("},   {LpChange::Add, 50, " gains 50 LP ("},
    {LpChange::Add, 100, " gains 100 LP ("},        {LpChange::Add, 500, " gains 500 LP ("},
    {LpChange::Add, 800, " gains 800 LP ("},        {LpChange::Add, 1000, " gains 1000 LP ("},
};
static_assert(std::size(kLifePointActions) == LifePoints::kRows);

double Changed(std::int32_t lp, const LifePointAction& a) {
    const double v = lp;
    switch (a.change) {
        case LpChange::Subtract: return v - a.amount;
        case LpChange::Halve: return std::floor(v / 2 + 0.5);  // half up, towards minus infinity
        case LpChange::Double: return v * 2;
        case LpChange::Add: return v + a.amount;
    }
    return v;
}

}  // namespace

LifePoints::LifePoints(FormA& window, Tablewright& tw)
    : Label6(&window, "Label6"),
      Label2(&window, "Label2"),
      Text1(&window, "Text1"),
      Label7(&window, "Label7"),
      Label1(&window, "Label1"),
      Text2(&window, "Text2"),
      window_(window),
      tw_(tw) {
    // Wired before the design: the values' colours follow their designed captions.
    Text1.Change = [this] { Text1_Change(); };
    Text2.Change = [this] { Text2_Change(); };
    Text1.MouseDown = [this](int b, int s, double x, double y) { Text1_MouseDown(b, s, x, y); };
    Text1.MouseMove = [this](int b, int s, double x, double y) { Text1_MouseMove(b, s, x, y); };
    Label6.Click = [this] { Label6_Click(); };
    Design();
}

// One row below the table, left of the phases.
void LifePoints::Design() {
    struct LpLabel {
        platform::Label& label;
        const char* text;
        platform::Color fore;
        double left, width, height;
    };
    for (const LpLabel& l : {LpLabel{Label6, "you:", design::kWhite, 570, 615, 390},
                             LpLabel{Label2, "0000", design::kDimDigits, 1215, 735, 300},
                             LpLabel{Text1, "8000", design::kWhite, 1215, 735, 360},
                             LpLabel{Label7, "opp:", design::kWhite, 2700, 615, 390},
                             LpLabel{Label1, "0000", design::kDimDigits, 3315, 735, 300},
                             LpLabel{Text2, "8000", design::kWhite, 3315, 735, 300}}) {
        design::Caption(l.label, l.text, l.fore);
        l.label.move(l.left, 7560, l.width, l.height);
        l.label.set_font_name("Arial");
        l.label.set_font_size(14.25);
        l.label.set_font_bold(true);
        // The value lies over its dim digits: both end at the right edge.
        l.label.set_alignment(platform::Label::Alignment::Right);
    }
}

void LifePoints::ShowMine() { Text1.set_caption(rt::cstr(tw_.duel.MyLP)); }

void LifePoints::ShowOpponent() { Text2.set_caption(rt::cstr(tw_.duel.OppLP)); }

void LifePoints::SetFontName(const std::string& name) {
    for (platform::Label* l : {&Label1, &Label2, &Label6, &Label7, &Text1, &Text2}) l->set_font_name(name);
}

void LifePoints::Skin(platform::Color fore) {
    for (platform::Label* l : {&Label6, &Label7, &Text1, &Text2}) l->set_fore_color(fore);
}

void LifePoints::LifePointItem_Click(int Row) {
    const LifePointAction& a = kLifePointActions[Row];
    const auto lp = FitLifePoints(tw_, Changed(tw_.duel.MyLP, a));
    if (!lp) return;
    tw_.duel.MyLP = *lp;
    SendMyLifePoints(tw_);
    AddChat(tw_, tw_.prefs.UserName + a.log_text + rt::cstr(tw_.duel.MyLP) + " LP)", "Game", true);
    ShowMine();
}

void LifePoints::HPCustom_Click() {
    const std::string answer = tw_.app.input_box("How much LP do you have now?", "Tablewright " + tw_.duel.VersionText,
                                                 rt::cstr(tw_.duel.MyLP));
    if (!IsNumber(answer)) {
        // A number too large for life points is told apart from text that is no number.
        double typed = 0;
        if (rt::try_step([&] { typed = rt::to_double(answer); })) {
            FitLifePoints(tw_, typed);
            return;
        }
        ShowMessage(tw_, "Use numbers only!");
        return;
    }
    tw_.duel.MyLP = rt::to_long(answer);
    SendMyLifePoints(tw_);
    AddChat(tw_, tw_.prefs.UserName + "`s LP is now " + rt::cstr(tw_.duel.MyLP), "Game", true);
    ShowMine();
}

void LifePoints::Text1_Change() {
    rt::try_step([&] { Text1.set_back_color(LifePointColour(rt::to_long(Text1.caption()))); });
    // Only the display stops at 0; MyLP keeps the negative value. Setting the caption runs this
    // again, which colours for 0.
    rt::try_step([&] {
        if (rt::to_double(Text1.caption()) < 0) Text1.set_caption("0");
    });
}

void LifePoints::Text2_Change() {
    rt::try_step([&] { Text2.set_back_color(LifePointColour(rt::to_long(Text2.caption()))); });
}

// Either button pressed on the own value opens the menu, and so does moving over it with one
// held; the menu is disabled while no opponent is connected.
void LifePoints::Text1_MouseDown(int Button, int, double, double) {
    if (Button == 1 || Button == 2) window_.popup_menu(window_.HP);
}

void LifePoints::Text1_MouseMove(int Button, int, double, double) {
    if (Button == 1 || Button == 2) window_.popup_menu(window_.HP);
}

void LifePoints::Label6_Click() { Label6.set_font_name("LCD"); }

}  // namespace win
}  // namespace tw
