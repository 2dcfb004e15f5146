// Turn phases: the row of phase labels below the table, stepping and jumping through them, and
// the opponent's phase shown on the same labels. There is no rules engine: a phase is only
// shown, announced and sent.
#include "duel/phases.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "cards/duel_log.hpp"
#include "duel/forma.hpp"
#include "duel/window_design.hpp"
#include "net/commands.hpp"
#include "net/send_command.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"

namespace tw::win {

namespace {

constexpr std::int32_t kOppTurnPhase = 7;

// What the duel log says after the user name, by phase 1 to 7.
constexpr std::array<const char*, 7> kPhaseLogText = {
    " has entered their Draw Phase",   " has entered their Standby Phase", " has entered their Main 1 Phase",
    " has entered their Attack Phase", " has entered their Main 2 Phase",  " has entered their End Phase",
    " is done with their turn",
};

void AnnouncePhase(Tablewright& tw, std::int32_t phase) {
    if (phase < 1 || phase > kOppTurnPhase) return;
    AddChat(tw, tw.prefs.UserName + kPhaseLogText[static_cast<std::size_t>(phase - 1)], "Game", true);
}

void SendPhase(Tablewright& tw, std::int32_t phase) { SendCommand(tw, cmd::Phase(phase)); }

}  // namespace

TurnPhases::TurnPhases(FormA& window, Tablewright& tw)
    : draw(&window, "draw"),
      standby(&window, "standby"),
      main1(&window, "main1"),
      attack(&window, "attack"),
      main2(&window, "main2"),
      endphase(&window, "endphase"),
      OppTurn(&window, "OppTurn"),
      window_(window),
      tw_(tw) {
    const auto labels = PhaseLabels();
    for (int i = 0; i < 7; ++i) {
        const std::int32_t phase = i + 1;
        labels[static_cast<std::size_t>(i)]->Click = [this, phase] { JumpPhase(phase); };
    }
    Design();
}

// One row below the table.
void TurnPhases::Design() {
    struct PhaseLabel {
        platform::Label& label;
        const char* text;
        double left, width;
    };
    for (const PhaseLabel& p : {PhaseLabel{draw, "Draw", 5265, 735}, PhaseLabel{standby, "Standby", 6120, 1185},
                                PhaseLabel{main1, "Main 1", 7365, 990}, PhaseLabel{attack, "Attack", 8415, 930},
                                PhaseLabel{main2, "Main 2", 9495, 960}, PhaseLabel{endphase, "End", 10560, 630},
                                PhaseLabel{OppTurn, "Opp. Turn", 11265, 1650}}) {
        design::Caption(p.label, p.text, design::kDarkGrey);
        p.label.move(p.left, 7560, p.width, 285);
    }
}

void TurnPhases::SetFontName(const std::string& name) {
    for (platform::Label* l : PhaseLabels()) l->set_font_name(name);
}

// The seven labels in phase order, the opponent's turn last.
std::array<platform::Label*, 7> TurnPhases::PhaseLabels() {
    return {&draw, &standby, &main1, &attack, &main2, &endphase, &OppTurn};
}

void TurnPhases::ShowPhase() {
    const auto failed = rt::trap([&] {
        const auto labels = PhaseLabels();
        for (int i = 0; i < 6; ++i) labels[static_cast<std::size_t>(i)]->set_fore_color(kPhaseIdle);
        const std::int32_t phase = tw_.duel.Phase;
        if (phase == 1) {
            OppTurn.set_fore_color(kPhaseIdle);
            draw.set_fore_color(kPhaseCurrent);
        } else if (phase >= 2 && phase <= 6) {
            labels[static_cast<std::size_t>(phase - 1)]->set_fore_color(kPhaseCurrent);
        } else if (phase == kOppTurnPhase) {
            OppTurn.set_fore_color(kOppTurnCurrent);
        }
    });
    if (failed) window_.sendError("ShowPhase_click");
}

void TurnPhases::JumpPhase(const std::int32_t& Nummy) {
    tw_.duel.Phase = Nummy;
    AnnouncePhase(tw_, Nummy);
    SendPhase(tw_, Nummy);
    ShowPhase();
}

void TurnPhases::NextPhase_Click() {
    tw_.piles.NotePlay(window_.Connection.Connected());
    // In 64 bits, so that a phase set to the largest number still wraps to the Draw Phase.
    const std::int64_t next = static_cast<std::int64_t>(tw_.duel.Phase) + 1;
    tw_.duel.Phase = next <= 0 || next > kOppTurnPhase ? 1 : static_cast<std::int32_t>(next);
    AnnouncePhase(tw_, tw_.duel.Phase);
    SendPhase(tw_, tw_.duel.Phase);
    ShowPhase();
}

void TurnPhases::End_Turn_Click() {
    JumpPhase(kOppTurnPhase);
    // Yellow marks a turn just handed over; clicking the label itself shows the calmer orange.
    OppTurn.set_fore_color(kTurnHandedOver);
    const auto labels = PhaseLabels();
    for (int i = 0; i < 6; ++i) labels[static_cast<std::size_t>(i)]->set_fore_color(kPhaseIdle);
}

void TurnPhases::EndYourTurn_Click() { End_Turn_Click(); }

void TurnPhases::ShowOpponentPhase(std::int32_t phase) {
    if (phase < 1 || phase > kOppTurnPhase) phase = kOppTurnPhase;
    for (platform::Label* l : PhaseLabels()) l->set_fore_color(kPhaseIdle);
    ShowPhase();
    PhaseLabels()[static_cast<std::size_t>(phase - 1)]->set_fore_color(kOpponentPhase);
}

}  // namespace tw::win
