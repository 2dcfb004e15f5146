/*
 * Answers a form program's dialogs from a first-in, first-out script and records everything else
 * it asks of the desktop. Every scripted call goes through take, which checks that the front of
 * the script has the right kind and, for question and input boxes, that the text contains the
 * scripted part, then pops it. A mismatch is printed to stderr and thrown as UnscriptedQuestion.
 * Plain OK boxes, processes, URLs, alerts, topmost calls and fonts never touch the script; they
 * are recorded and answered with the results the test set. Pop-up menus also open the submenus
 * leading to the chosen item.
 */
#include "platform/forms/scripted_host.hpp"

#include <functional>
#include <iostream>

#include "platform/forms/dialog.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/menu.hpp"

namespace platform {

namespace {

// The int is the position of the value in Kind (Box, Input, Popup, File, Drop), so reordering Kind
// changes these names; Drop, at 4, falls to the default.
const char* kind_name(int k) {
    switch (k) {
        case 0: return "question box";
        case 1: return "input box";
        case 2: return "pop-up menu";
        case 3: return "file dialog";
        default: return "drag";
    }
}

}  // namespace

// Only references are kept: the reactor and clock must outlive the host.
ScriptedHost::ScriptedHost(Reactor& reactor, FakeClock& clock) : reactor_(reactor), clock_(clock) {}

void ScriptedHost::expect_yes_no(std::string text_part, MsgResult answer, std::function<void()> meanwhile) {
    Expectation e{Kind::Box};
    e.text = std::move(text_part);
    e.answer = answer;
    e.meanwhile = std::move(meanwhile);
    script_.push_back(std::move(e));
}

void ScriptedHost::expect_input(std::string prompt_part, std::optional<std::string> answer,
                                std::function<void()> meanwhile) {
    Expectation e{Kind::Input};
    e.text = std::move(prompt_part);
    e.answer_text = std::move(answer);
    e.meanwhile = std::move(meanwhile);
    script_.push_back(std::move(e));
}

// Pop-ups are not matched by text in take, so this answers the next pop-up menu whatever its name;
// the text is the item to choose.
void ScriptedHost::expect_popup(std::optional<std::string> item) {
    Expectation e{Kind::Popup};
    e.text = std::move(item);
    script_.push_back(std::move(e));
}

void ScriptedHost::expect_file(std::optional<std::string> path) {
    Expectation e{Kind::File};
    e.text = std::move(path);
    script_.push_back(std::move(e));
}

// The control is held by pointer until the drag comes, so it must still exist then.
void ScriptedHost::expect_drop(Control& control, double x, double y, int button, int shift) {
    Expectation e{Kind::Drop};
    e.drop = DropTarget{&control, x, y, button, shift};
    e.dropped = true;
    script_.push_back(std::move(e));
}

// dropped stays false, so the drag that takes this answers nullopt.
void ScriptedHost::expect_no_drop() { script_.push_back(Expectation{Kind::Drop}); }

// A drop expectation has no text, so it shows as just "drag"; a dismissing pop-up shows as just
// "pop-up menu".
std::vector<std::string> ScriptedHost::script_left() const {
    std::vector<std::string> left;
    for (const auto& e : script_)
        left.push_back(kind_name(static_cast<int>(e.kind)) + (e.text ? " \"" + *e.text + "\"" : std::string()));
    return left;
}

ScriptedHost::Expectation ScriptedHost::take(Kind kind, const std::string& what, const std::string& text) {
    // Builds the message, echoes it to stderr and returns the exception for the caller to throw;
    // the script is left untouched.
    auto fail = [&](const std::string& why) -> UnscriptedQuestion {
        std::string msg = "unscripted " + what + ": \"" + text + "\"" + why;
        // The test framework does not print exceptions of unknown types; say it here.
        std::cerr << "ScriptedHost: " << msg << std::endl;
        return UnscriptedQuestion(msg);
    };
    if (script_.empty()) throw fail(" (the script is empty)");
    Expectation& next = script_.front();
    // For example, an input box arriving while a question box is next fails here, and the message
    // names that question box and its text.
    if (next.kind != kind) {
        throw fail(std::string(" (next expected: ") + kind_name(static_cast<int>(next.kind)) +
                   (next.text ? " \"" + *next.text + "\"" : std::string()) + ")");
    }
    // Only boxes and input boxes are checked against their text; for pop-ups, files and drops the
    // expectation's text is the answer. A part "Quit" matches "Quit the game?" because find looks
    // for a substring anywhere.
    const bool by_text = kind == Kind::Box || kind == Kind::Input;
    if (by_text && next.text && text.find(*next.text) == std::string::npos)
        throw fail(" (next expected one containing \"" + *next.text + "\")");
    // Moved out before pop_front, since next refers to the front element that pop_front destroys.
    Expectation e = std::move(next);
    script_.pop_front();
    return e;
}

MsgResult ScriptedHost::msg_box(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) {
    // OK-only boxes are notices: they never consume the script.
    if (buttons == MsgButtons::OK) {
        messages_.push_back({text, title, icon});
        return MsgResult::OK;
    }
    auto e = take(Kind::Box, "question box", text);
    // Recorded before meanwhile runs, so this question comes before any that meanwhile raises.
    questions_.push_back({text, title, buttons, e.answer});
    // The expectation is already popped, so boxes raised from meanwhile consume the following
    // script entries.
    if (e.meanwhile) e.meanwhile();
    return e.answer;
}

std::optional<std::string> ScriptedHost::input_box(const std::string& prompt, const std::string& title,
                                                   const std::string& default_text) {
    auto e = take(Kind::Input, "input box", prompt);
    inputs_.push_back({prompt, title, default_text});
    if (e.meanwhile) e.meanwhile();
    return e.answer_text;
}

Menu* ScriptedHost::popup(Form& form, Menu& menu, std::optional<PointTw> at) {
    // Recorded before take, so a pop-up that fails the script still appears in popups().
    popups_.push_back({menu.name(), at});
    std::string listing = menu.name();
    auto e = take(Kind::Popup, "pop-up menu", listing);
    // A nullopt item dismisses the menu without clicking anything.
    if (!e.text) return nullptr;

    // Depth-first over what the user could reach: a name beats a caption.
    Menu* by_name = nullptr;
    Menu* by_caption = nullptr;
    // Pre-order depth-first: the first item whose name equals the text and the first whose caption
    // contains it are kept separately. An item that reachable rejects is skipped with its whole
    // subtree.
    std::function<void(Menu&)> walk = [&](Menu& m) {
        for (Menu* item : m.items()) {
            if (!reachable(*item, menu)) continue;
            if (!by_name && item->name() == *e.text) by_name = item;
            if (!by_caption && item->caption().find(*e.text) != std::string::npos) by_caption = item;
            walk(*item);
        }
    };
    walk(menu);
    // A name match wins even when a caption match came earlier in the walk.
    Menu* chosen = by_name ? by_name : by_caption;
    // The expectation has already been consumed when this throws.
    if (!chosen) {
        std::string msg = "pop-up menu \"" + menu.name() + "\" of form \"" + form.name() + "\" has no item \"" +
                          *e.text + "\" a user could choose";
        std::cerr << "ScriptedHost: " << msg << std::endl;
        throw UnscriptedQuestion(msg);
    }
    // Submenus on the way open, as a user's pointer opens them.
    std::vector<Menu*> path;
    // Collects the submenus between the chosen item and the pop-up itself, innermost first.
    for (Container* p = chosen->parent(); p && p != &menu; p = p->parent()) path.push_back(static_cast<Menu*>(p));
    // Reversed so the outermost submenu opens first.
    for (auto it = path.rbegin(); it != path.rend(); ++it) (*it)->Click();
    // Choosing a submenu opens it and then counts as dismissing the menu.
    if (!chosen->is_leaf()) {
        chosen->Click();  // opened, then the menu was dismissed
        return nullptr;
    }
    return chosen;
}

std::optional<std::string> ScriptedHost::file_dialog(const CommonDialog& dialog, bool save) {
    // Describes the dialog, such as "open Title [filter]", for the failure message only; the
    // answer is the scripted path, or nullopt for Cancel.
    std::string text = (save ? "save" : "open") + std::string(" ") + dialog.dialog_title + " [" + dialog.filter + "]";
    auto e = take(Kind::File, "file dialog", text);
    return e.text;
}

std::optional<DropTarget> ScriptedHost::drag(Control& source, const DataObject& data) {
    // The source name and data only describe the drag in a failure message.
    auto e = take(Kind::Drop, "drag", source.name() + ": " + data.get_data());
    if (!e.dropped) return std::nullopt;
    return e.drop;
}

bool ScriptedHost::start_process(const std::filesystem::path& program, const std::vector<std::string>& args,
                                 WindowStyle style) {
    // Recorded whatever the result the test set.
    processes_.push_back({program, args, style});
    return start_ok_;
}

void ScriptedHost::alert(Form& form) { alerts_.push_back(form.name()); }

// Kept by window handle rather than by pointer, so is_active compares handles.
void ScriptedHost::set_active(const Form* f) {
    if (f)
        active_ = f->hwnd();
    else
        active_.reset();
}

// With no active window, no form is active.
bool ScriptedHost::is_active(const Form& form) { return active_ && *active_ == form.hwnd(); }

void ScriptedHost::set_topmost(Form& form, bool topmost) { topmost_.emplace_back(form.name(), topmost); }

bool ScriptedHost::key_down(int vk) {
    auto it = keys_.find(vk);
    // Keys the test never set count as up.
    return it != keys_.end() && it->second;
}

void ScriptedHost::sleep_ms(int ms) {
    // Zero or negative waits neither move the clock nor add to slept_ms_.
    if (ms <= 0) return;
    clock_.advance(ms);
    slept_ms_ += ms;
}

bool ScriptedHost::register_font(const std::filesystem::path& file) {
    // Recorded even when registration is set to fail.
    fonts_.push_back(file);
    return font_ok_;
}

}  // namespace platform
