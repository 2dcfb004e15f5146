/*
 * Runs a form's life: the constructor registers it hidden with its App, load runs Form_Load once,
 * and show and hide load first. unload runs Form_Unload and Form_Terminate, then hands a slot-held
 * form to the App for later destruction. Every entry point opens an App::Dispatch, so a form
 * unloaded inside it stays alive until the handlers running on it return.
 */
#include "platform/forms/form.hpp"

#include <algorithm>

#include "platform/controls/controls.hpp"
#include "platform/forms/menu.hpp"
#include "platform/forms/timer.hpp"

namespace platform {

// Each form takes a fresh window id, so a slot's rebuilt form gets a new hwnd. The qualified
// Control::set_visible hides it without going through show or hide.
Form::Form(App& app, std::string name) : Container(nullptr, std::move(name)), app_(app), hwnd_(app.next_window_id()) {
    Control::set_visible(false);
    app_.add_form(this);
}

Form::~Form() {
    if (auto* o = own_observer()) o->destroyed(*this);
    app_.remove_form(this);
}

void Form::load() {
    if (state_ == State::Loading || state_ == State::Loaded) return;
    // A form taken from its slot is waiting to be destroyed: it cannot come back.
    if (released_) return;
    App::Dispatch scope(app_);
    state_ = State::Loading;
    if (app_.observer && !own_observer()) {
        set_observer(app_.observer);
        app_.observer->created(*this);
    }
    wire_drags(*this);
    Form_Load();
    // Form_Load may unload the form; only a form still Loading becomes Loaded.
    if (state_ == State::Loading) state_ = State::Loaded;
}

void Form::show(Form* owner) { show_placed(owner, nullptr); }

void Form::show_over(const Form& over) { show_placed(nullptr, &over); }

void Form::show_placed(Form* owner, const Form* over) {
    App::Dispatch scope(app_);
    load();
    if (!loaded()) return;  // unloaded itself while loading
    // A form is never its own owner; a null owner clears an earlier one.
    if (owner != this) owner_ = owner;
    // Placement runs only on the first show. CenterOwner without an owner falls through to
    // centre_on_screen, and Manual keeps the position already set.
    if (!shown_once_) {
        if (over != nullptr)
            centre_on(*over);
        else if (start_up_position_ == StartUpPosition::CenterOwner && owner_ != nullptr)
            centre_on(*owner_);
        else if (start_up_position_ != StartUpPosition::Manual)
            centre_on_screen();
    }
    shown_once_ = true;
    const bool was_visible = visible();
    Control::set_visible(true);
    notify(Prop::ZOrder);
    // Form_Activate fires only on a change from hidden to visible; showing an open form just
    // brings it forward.
    if (!was_visible) Form_Activate();
}

void Form::centre_on(const Form& other) {
    // Example: other at left 1000 and width 6000, with this form 2000 wide, gives left 1000 + 2000
    // = 3000; negative results clamp to 0.
    set_left(std::max(0.0, other.left() + (other.width() - width()) / 2));
    set_top(std::max(0.0, other.top() + (other.height() - height()) / 2));
}

void Form::centre_on_screen() {
    const auto area = app_.host().work_area_px();
    if (!area) return;
    const double t = app_.host().twips_per_pixel();
    // With 15 twips per pixel and a work area at x 0 that is 1920 pixels wide, a 4800-twip form
    // gets left (28800 - 4800) / 2 = 12000.
    const double left = area->x * t, top = area->y * t;
    set_left(std::max(left, left + (area->width * t - width()) / 2));
    set_top(std::max(top, top + (area->height * t - height()) / 2));
}

void Form::hide() {
    App::Dispatch scope(app_);
    load();
    if (!loaded()) return;
    Control::set_visible(false);
}

void Form::set_visible(bool v) {
    if (v)
        show();
    else
        hide();
}

bool Form::unload() {
    // A form that is not loaded, or one already inside its own Form_Unload, counts as unloaded.
    if (!loaded() || unloading_) return true;
    App::Dispatch scope(app_);
    bool cancel = false;
    {
        unloading_ = true;
        struct Leave {
            bool& b;
            ~Leave() { b = false; }
        } leave{unloading_};
        Form_Unload(cancel);
    }
    if (cancel || !loaded()) return !cancel;
    state_ = State::Unloaded;
    stop_timers(*this);
    Control::set_visible(false);
    clear_focus();
    if (auto* o = own_observer()) {
        o->destroyed(*this);
        set_observer(nullptr);
    }
    Form_Terminate();
    // The slot gives up ownership and the App destroys the form later, so callers still holding it
    // stay valid; released_ keeps load from reviving it.
    if (slot_) {
        FormSlotBase* slot = slot_;
        slot_ = nullptr;
        released_ = true;
        app_.destroy_later(slot->release());
    }
    return true;
}

void Form::stop_timers(Control& c) {
    if (auto* t = dynamic_cast<Timer*>(&c)) t->stop();
    if (auto* k = dynamic_cast<Container*>(&c))
        for (auto* child : k->children()) stop_timers(*child);
}

void Form::set_caption(std::string c) {
    if (caption_ == c) return;
    caption_ = std::move(c);
    notify(Prop::Caption);
}

void Form::set_border_style(BorderStyle b) {
    if (border_style_ == b) return;
    border_style_ = b;
    notify(Prop::Other);
}

void Form::set_window_state(WindowState s) {
    if (window_state_ == s) return;
    window_state_ = s;
    notify(Prop::Other);
}

std::vector<Menu*> Form::menu_bar() const {
    std::vector<Menu*> out;
    for (auto* c : children())
        if (auto* m = dynamic_cast<Menu*>(c)) out.push_back(m);
    return out;
}

void Form::popup_menu(Menu& menu, std::optional<PointTw> at) {
    if (!menu.enabled()) return;
    App::Dispatch scope(app_);
    menu.Click();
    if (!menu.enabled()) return;
    Menu* chosen = app_.host().popup(*this, menu, at);
    // Only a leaf that is still enabled and visible under the menu runs, since submenu Click
    // handlers run while the pop-up is open.
    if (chosen && chosen->is_leaf() && reachable(*chosen, menu)) chosen->Click();
}

void Form::refresh() { app_.host().repaint(*this); }

Control* Form::focused() const {
    // The focused control may have been unloaded since.
    if (!focused_) return nullptr;
    // Searches the control tree, so a focused control that is no longer on the form gives null.
    std::vector<const Container*> stack{this};
    while (!stack.empty()) {
        const Container* k = stack.back();
        stack.pop_back();
        for (auto* c : k->children()) {
            if (c == focused_) return focused_;
            if (auto* sub = dynamic_cast<const Container*>(c)) stack.push_back(sub);
        }
    }
    return nullptr;
}

void Form::user_key_down(int key, int shift) {
    App::Dispatch scope(app_);
    // With KeyPreview the form's KeyDown sees the key first; if that unloads the form, delivery
    // stops.
    if (key_preview_) KeyDown(key, shift);
    if (!loaded()) return;
    if (focused() && focused_key_) {
        // Copied first, so a handler that moves focus does not replace the function that is
        // running.
        auto deliver = focused_key_;
        deliver(key, shift);
    } else if (!key_preview_) {
        KeyDown(key, shift);
    }
}

void Form::user_mouse_move(int button, int shift, double x, double y) {
    App::Dispatch scope(app_);
    MouseMove(button, shift, x, y);
}

void Form::user_resize(double width, double height) {
    App::Dispatch scope(app_);
    set_width(width);
    set_height(height);
    Resize();
}

void Form::user_activate() {
    if (!loaded() || !visible()) return;
    App::Dispatch scope(app_);
    Form_Activate();
}

}  // namespace platform

namespace platform {

void Form::wire_drags(Control& c) {
    if (auto* list = dynamic_cast<ListBox*>(&c); list && !list->drag_hook)
        list->drag_hook = [this](ListBox& source) { run_ole_drag(source); };
    if (auto* k = dynamic_cast<Container*>(&c))
        for (auto* child : k->children()) wire_drags(*child);
}

void Form::run_ole_drag(ListBox& source) {
    DataObject data;
    int allowed = 1;  // copy
    source.OLEStartDrag(data, allowed);
    auto target = app_.host().drag(source, data);
    if (!target || !target->control) return;
    // The drop offers the copy effect; only list boxes and picture boxes receive OLEDragDrop.
    int effect = 1;
    if (auto* list = dynamic_cast<ListBox*>(target->control))
        list->OLEDragDrop(data, effect, target->button, target->shift, target->x, target->y);
    else if (auto* pic = dynamic_cast<PictureBox*>(target->control))
        pic->OLEDragDrop(data, effect, target->button, target->shift, target->x, target->y);
}

}  // namespace platform
