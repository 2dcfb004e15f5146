/*
 * Builds the program object and wires it to its windows. Each window slot gets a factory that
 * makes its window from this object when the slot is first touched. The card data's hooks become
 * lambdas that reach the windows through those slots. Hooks that must answer before the duel
 * window exists use peek and give null or do nothing; the rest call the slot and so load it.
 * Construction also installs the save of waiting log lines at program end, and destruction removes
 * it.
 */
#include "program/tablewright.hpp"

#include "cards/about.hpp"
#include "cards/duel_log.hpp"
#include "cards/frmbrowse.hpp"
#include "cards/game_log.hpp"
#include "cards/hax.hpp"
#include "cards/loadset.hpp"
#include "cards/settings_window.hpp"
#include "cards/tip.hpp"
#include "cards/token_editor.hpp"
#include "cards/updater.hpp"
#include "deckeditor/deckmaker.hpp"
#include "duel/calc.hpp"
#include "duel/forma.hpp"
#include "duel/life_points.hpp"
#include "net/connect3.hpp"
#include "net/jabber_window.hpp"
#include "net/listenwindow.hpp"
#include "net/macro_window.hpp"
#include "net/send_command.hpp"
#include "platform/rt/rt.hpp"
#include "table/pile_viewer.hpp"
#include "table/piles.hpp"

namespace tw {

// Captures tw by reference: each call of the factory makes a new T from the object, so the object
// must outlive its slots' use.
template <class T>
static typename platform::FormSlot<T>::Factory make(Tablewright& tw) {
    return [&tw] { return std::make_unique<T>(tw); };
}

namespace {

// What the card data below the windows reaches in them.
void PointHooksAtWindows(Tablewright& tw) {
    auto& chat = tw.hooks.chat;
    chat.Append = [&tw](const std::string& line) { tw.FormA().Chat.Append(line); };
    chat.CaretToEnd = [&tw] { tw.FormA().Chat.CaretToEnd(); };
    // Gives null when peek finds no duel window, instead of loading one just to read the chat.
    chat.Text = [&tw]() -> const std::string* {
        auto* duel = tw.FormA.peek();
        return duel ? &duel->Chat.Text() : nullptr;
    };
    chat.CutStart = [&tw](int keep_from) { tw.FormA().Chat.CutStart(keep_from); };
    chat.ClearInput = [&tw] { tw.FormA().Chat.ClearInput(); };

    auto& connection = tw.hooks.connection;
    // Sending goes through SendCommand with the program object, not through a window.
    connection.Send = [&tw](const std::string& command) { SendCommand(tw, command); };
    connection.LocalAddress = [&tw] { return tw.FormA().Connection.LocalAddress(); };
    connection.LogDuelChecked = [&tw] { return tw.FormA().Connection.LogDuelChecked(); };

    tw.hooks.UpdateStats = [&tw] { tw::UpdateStats(tw); };

    auto& duel = tw.hooks.duel;
    duel.Window = [&tw]() -> platform::Form* { return &tw.FormA(); };
    duel.CardInfo = [&tw]() -> CardPanel* {
        auto* window = tw.FormA.peek();
        return window ? &window->CardInfo : nullptr;
    };
    duel.FitLifePoints = [&tw](double value) { return tw::FitLifePoints(tw, value); };
    duel.SendMyLifePoints = [&tw] { tw::SendMyLifePoints(tw); };
    duel.ShowMyLifePoints = [&tw] { tw.FormA().Life.ShowMine(); };
    // Only a duel window that peek finds has its token menu refilled; otherwise the change is left
    // alone.
    duel.TokensChanged = [&tw] {
        if (auto* window = tw.FormA.peek()) window->FillTokenMenu();
    };
    duel.LoadPlayfield = [&tw](const std::string& file) { tw.FormA().LoadPlayfield(file); };
    duel.LoadSkin = [&tw](std::string& skin_path) { tw.FormA().LoadSkin(skin_path); };

    tw.hooks.ShowDeckEditor = [&tw] { tw.DeckMaker().show(); };
}

}  // namespace

// Members are built in declaration order; the slots only store factories capturing this, which run
// on first touch, after the rest is built.
Tablewright::Tablewright(platform::App& a)
    : app(a),
      LoadSet(make<win::LoadSet>(*this)),
      DeckMaker(make<win::DeckMaker>(*this)),
      FormA(make<win::FormA>(*this)),
      hax(make<win::Hax>(*this)),
      settings(make<win::Settings>(*this)),
      frmBrowse(make<win::FrmBrowse>(*this)),
      Tip(make<win::Tip>(*this)),
      about(make<win::About>(*this)),
      frmTokens(make<win::FrmTokens>(*this)),
      frmUpdater(make<win::FrmUpdater>(*this)),
      calc(make<win::Calc>(*this)),
      connect3(make<win::Connect3>(*this)),
      listenwindow(make<win::ListenWindow>(*this)),
      frmJabber(make<win::FrmJabber>(*this)),
      view(make<win::View>(*this)),
      MacroWindow(make<win::MacroWindow>(*this)) {
    if (app.title.empty()) app.title = "Tablewright";
    PointHooksAtWindows(*this);
    // Every way the program ends passes through End, and none may take the waiting log lines
    // with it.
    app.before_end = [this] { rt::try_step([&] { SaveWaitingLog(*this); }); };
}

// The before_end lambda captures this, so it is cleared before the object goes.
Tablewright::~Tablewright() { app.before_end = nullptr; }

}  // namespace tw
