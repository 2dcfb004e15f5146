/*
 * Mirrors model controls into Qt widgets, holding one Entry per mirrored control in entries_,
 * keyed by address. A created form gets a windowless entry. Its controls are only recorded in
 * windowless_controls_ until make_window builds the whole tree. Other controls wait in pending_
 * for a zero-delay pass of pending_timer_. changed and rows_changed route to each entry's apply or
 * rows inside an Applying scope. destroyed and drop_form detach entries and hand widgets to
 * deleteLater. Menu bars are rebuilt in batches through menu_timer_, and image_of caches one
 * QImage for each picture.
 */
#include "frontend/mirror.hpp"

#include <cstring>
#include <utility>

#include "frontend/boundary.hpp"
#include "frontend/qt_host.hpp"
#include "frontend/widgets/bar.hpp"
#include "frontend/widgets/base.hpp"
#include "frontend/widgets/button.hpp"
#include "frontend/widgets/combo.hpp"
#include "frontend/widgets/folder_list.hpp"
#include "frontend/widgets/form_window.hpp"
#include "frontend/widgets/frame.hpp"
#include "frontend/widgets/grid.hpp"
#include "frontend/widgets/label.hpp"
#include "frontend/widgets/list.hpp"
#include "frontend/widgets/menu.hpp"
#include "frontend/widgets/paint.hpp"
#include "frontend/widgets/rich_text.hpp"
#include "frontend/widgets/text_input.hpp"
#include "platform/controls/controls.hpp"
#include "platform/controls/grid.hpp"
#include "platform/forms/app.hpp"
#include "platform/forms/dialog.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/menu.hpp"
#include "platform/forms/timer.hpp"

namespace frontend {

using platform::Prop;

// form is the form above the control, or the form itself for its own entry; only the form's entry
// has is_form and owns the top-level window; is_menu entries have no widget and turn every change
// into a menu-bar rebuild.
struct Mirror::Entry : Binding {
    platform::Form* form = nullptr;
    bool is_form = false;
    bool is_menu = false;
    // A form whose window is not made yet.
    bool windowless = false;
    // Shown (brought forward) while it had no window: its window is brought forward once made.
    bool bring_forward = false;
};

namespace {

// Keeps programmatic updates from being taken for the person's.
struct Applying {
    Mirror& m;
    // A counter, not a flag: nested scopes, such as the applies inside make_window reached from a
    // change, keep applying raised until the outermost one ends.
    explicit Applying(Mirror& mirror) : m(mirror) { ++m.applying; }
    ~Applying() { --m.applying; }
};

}  // namespace

Mirror::Mirror(platform::App& app, QtHost& host) : app_(app), host_(host) {
    app_.observer = this;
    host_.set_mirror(this);
    host_.boundary().app = &app_;
    pending_timer_.setSingleShot(true);
    // Pending controls are built before the windows of shown forms are made, both in the same loop
    // pass.
    QObject::connect(&pending_timer_, &QTimer::timeout, [this] {
        flush_pending();
        make_shown_windows();
    });
    menu_timer_.setSingleShot(true);
    QObject::connect(&menu_timer_, &QTimer::timeout, [this] {
        // The set is moved out before the rebuilds, so a rebuild that schedules another lands in a
        // fresh set for a later pass; the clear gives the moved-from set a known empty state.
        // Forms unloaded meanwhile are skipped.
        auto dirty = std::move(menus_dirty_);
        menus_dirty_.clear();
        for (auto* f : dirty)
            if (alive(f)) rebuild_menu_bar(*f);
    });
    // Forms loaded before the mirror existed.
    for (auto* f : app_.forms()) {
        // A form that already has an observer of its own is left to it.
        if (f->loaded() && !f->own_observer()) {
            f->set_observer(this);
            created(*f);
        }
    }
}

Mirror::~Mirror() {
    if (app_.observer == this) app_.observer = nullptr;
    if (host_.mirror() == this) host_.set_mirror(nullptr);
    for (auto* f : app_.forms())
        if (f->own_observer() == this) f->set_observer(nullptr);
    // Only form windows are deleted here: the controls' widgets are Qt children of those windows
    // and go with them.
    for (auto& [c, e] : entries_) {
        if (e->detach) e->detach();
        if (e->is_form && e->widget) delete e->widget.data();
    }
}

Boundary& Mirror::boundary() const { return host_.boundary(); }

int Mirror::tpp() const { return host_.twips_per_pixel(); }

void Mirror::deliver(const std::function<void()>& fn) const { boundary().call(fn, true); }

bool Mirror::alive(const platform::Control* c) const {
    // Controls of windowless forms have no entry yet, but they are still known.
    return c && (entries_.count(c) != 0 || windowless_controls_.count(c) != 0);
}

QWidget* Mirror::built_widget(const platform::Control& c) const {
    auto it = entries_.find(&c);
    return it == entries_.end() ? nullptr : it->second->widget.data();
}

FormWindow* Mirror::built_window(const platform::Form& f) const { return dynamic_cast<FormWindow*>(built_widget(f)); }

QWidget* Mirror::widget(const platform::Control& c) {
    // Asking for any widget of a windowless form makes that form's window first, so callers such
    // as popups and drags get a real widget.
    if (auto it = windowless_controls_.find(&c); it != windowless_controls_.end())
        make_window(*it->second);
    else if (auto e = entries_.find(&c); e != entries_.end() && e->second->windowless)
        make_window(*e->second->form);
    return built_widget(c);
}

QWidget* Mirror::client_area(const platform::Form& f) {
    auto* w = dynamic_cast<FormWindow*>(widget(f));
    return w ? w->client : nullptr;
}

QMenuBar* Mirror::menu_bar(const platform::Form& f) {
    auto* w = dynamic_cast<FormWindow*>(widget(f));
    return w ? w->bar : nullptr;
}

platform::Form* Mirror::form_of(const platform::Control& c) const { return form_above(c); }

void Mirror::created(platform::Control& c) {
    // A form announces itself once complete; any other control while its constructor has only
    // begun, so it is built later.
    if (c.parent() == nullptr) {
        if (auto* f = dynamic_cast<platform::Form*>(&c)) build_form(*f);
        return;
    }
    // Its parent is complete: the form above it is known.
    platform::Form* f = form_of(*c.parent());
    // A control added to a windowless form is only noted; build_tree builds it once the window is
    // made.
    if (auto it = entries_.find(f); f && it != entries_.end() && it->second->windowless) {
        windowless_controls_[&c] = f;
        return;
    }
    // Built on the next loop pass, once its constructor has finished; a change or rows notice
    // arriving before then builds it at once.
    pending_.insert(&c);
    if (!pending_timer_.isActive()) pending_timer_.start(0);
}

void Mirror::flush_pending() {
    while (!pending_.empty()) {
        platform::Control* c = *pending_.begin();
        pending_.erase(pending_.begin());
        build(*c);
    }
}

void Mirror::destroyed(platform::Control& c) {
    // Called while c is being torn down: only its address may be used.
    pending_.erase(&c);
    std::erase(to_show_, &c);
    windowless_controls_.erase(&c);
    auto it = entries_.find(&c);
    if (it == entries_.end()) return;
    if (it->second->is_form) {
        drop_form(*it->second->form);
        return;
    }
    std::unique_ptr<Entry> e = std::move(it->second);
    entries_.erase(it);
    if (e->detach) e->detach();
    // A removed menu item rebuilds its form's bar, unless that form is going too.
    if (e->is_menu && e->form && alive(e->form)) schedule_menu_rebuild(*e->form);
    if (e->widget) {
        // Hidden now and deleted later: the widget may be running one of its own handlers.
        e->widget->hide();
        e->widget->deleteLater();
    }
}

// Removes every entry whose form is f, which means the form and all its controls, detaching each
// one; only the window is deleted, and the child widgets go with it.
void Mirror::drop_form(platform::Form& f) {
    QPointer<QWidget> window;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second->form == &f) {
            if (it->second->detach) it->second->detach();
            if (it->second->is_form) window = it->second->widget;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    menus_dirty_.erase(&f);
    forget_windowless(f);
    // The window may be the one whose event handler is running now.
    if (window) {
        window->hide();
        window->deleteLater();
    }
}

void Mirror::build_form(platform::Form& f) {
    if (entries_.count(&f)) return;
    auto e = std::make_unique<Entry>();
    e->form = &f;
    e->is_form = true;
    e->windowless = true;
    // While windowless, apply_form only records showing and bringing forward.
    e->apply = [this, &f](Prop p) { apply_form(f, p); };
    entries_[&f] = std::move(e);
    note_windowless(f, f);
    // Loaded while shown (a form loaded before the mirror was made).
    if (f.visible()) make_window(f);
}

void Mirror::note_windowless(platform::Container& k, platform::Form& f) {
    for (auto* c : k.children()) {
        // Out of pending_ because these are built with the window, not one by one.
        pending_.erase(c);
        windowless_controls_[c] = &f;
        if (auto* sub = dynamic_cast<platform::Container*>(c)) note_windowless(*sub, f);
    }
}

void Mirror::forget_windowless(const platform::Form& f) {
    std::erase_if(windowless_controls_, [&f](const auto& kv) { return kv.second == &f; });
}

void Mirror::make_shown_windows() {
    // Moved out because make_window itself erases from to_show_.
    auto shown = std::move(to_show_);
    to_show_.clear();
    for (auto* f : shown)
        if (alive(f)) make_window(*f);
}

void Mirror::make_window(platform::Form& f) {
    auto it = entries_.find(&f);
    // Returns early if the form is unknown or already has a window, so a second request for the
    // same form builds nothing.
    if (it == entries_.end() || !it->second->windowless) return;
    std::erase(to_show_, &f);
    forget_windowless(f);
    Entry& e = *it->second;
    auto* w = new FormWindow(*this, f);
    // Marked as having a window before build_tree: build returns early for controls of a
    // windowless form.
    e.windowless = false;
    e.widget = w;
    e.detach = [w = QPointer<FormWindow>(w)] {
        if (w) w->detach();
    };
    build_tree(f, f);
    {
        Applying quiet(*this);
        // The form's current state is applied quietly, so the starting values are not taken for
        // the person's.
        apply_form(f, Prop::Other);
    }
    rebuild_menu_bar(f);
    // A bring-forward recorded while the form had no window is applied once, now that the window
    // exists.
    if (auto made = entries_.find(&f); made != entries_.end() && std::exchange(made->second->bring_forward, false)) {
        Applying quiet(*this);
        apply_form(f, Prop::ZOrder);
    }
}

void Mirror::build_tree(platform::Container& k, platform::Form& f) {
    for (auto* c : k.children()) {
        pending_.erase(c);
        build(*c);
        if (auto* sub = dynamic_cast<platform::Container*>(c)) build_tree(*sub, f);
    }
}

void Mirror::build(platform::Control& c) {
    // A control already built is left alone, so flush_pending, build_tree and changed can all
    // reach the same control safely.
    if (entries_.count(&c)) return;
    platform::Form* f = form_of(c);
    // The controls of a form without a window are built with it.
    if (!f || !entries_.count(f) || entries_.at(f)->windowless) return;
    // A parent still waiting is built first. For a button pending in a frame that is also pending,
    // the frame is built here, so the button gets the frame's widget as its parent.
    if (c.parent() && c.parent() != f && !entries_.count(c.parent())) {
        pending_.erase(c.parent());
        build(*c.parent());
    }
    QWidget* parent = nullptr;
    if (c.parent() == f) {
        if (FormWindow* w = built_window(*f)) parent = w->client;
    } else if (c.parent()) {
        parent = built_widget(*c.parent());
    }

    auto e = std::make_unique<Entry>();
    e->form = f;
    Entry& entry = *e;
    // The entry exists even for menus, timers and unknown kinds, so later changes and destroyed
    // find it.
    entries_[&c] = std::move(e);

    if (auto* menu = dynamic_cast<platform::Menu*>(&c)) {
        (void)menu;
        entry.is_menu = true;
        // Any change to a menu item just schedules a rebuild of the form's whole bar.
        entry.apply = [this, f](Prop) { schedule_menu_rebuild(*f); };
        schedule_menu_rebuild(*f);
        return;
    }
    // A parent with no widget (a kind the mirror does not show) leaves its children with entries
    // but no widgets.
    if (!parent) return;

    if (auto* x = dynamic_cast<platform::Label*>(&c)) {
        build_label(*this, entry, x, parent);
    } else if (auto* x = dynamic_cast<platform::TextBox*>(&c)) {
        build_text_box(*this, entry, x, parent);
    } else if (auto* x = dynamic_cast<platform::RichTextBox*>(&c)) {
        build_rich_text(*this, entry, x, parent);
    } else if (auto* x = dynamic_cast<platform::ListBox*>(&c)) {
        build_list_box(*this, entry, x, parent);
    } else if (auto* x = dynamic_cast<platform::FileListBox*>(&c)) {
        build_file_list(*this, entry, x, parent);
    } else if (auto* x = dynamic_cast<platform::ComboBox*>(&c)) {
        build_combo_box(*this, entry, x, parent);
    } else if (auto* x = dynamic_cast<platform::CheckBox*>(&c)) {
        build_check_box(*this, entry, x, parent);
    } else if (auto* x = dynamic_cast<platform::OptionButton*>(&c)) {
        build_option_button(*this, entry, x, parent);
    } else if (auto* x = dynamic_cast<platform::CommandButton*>(&c)) {
        build_command_button(*this, entry, x, parent);
    } else if (auto* x = dynamic_cast<platform::Frame*>(&c)) {
        build_frame(*this, entry, x, parent);
    } else if (auto* x = dynamic_cast<platform::HScrollBar*>(&c)) {
        build_scroll_bar(*this, entry, x, parent);
    } else if (auto* x = dynamic_cast<platform::ProgressBar*>(&c)) {
        build_progress_bar(*this, entry, x, parent);
    } else if (auto* x = dynamic_cast<platform::PictureBox*>(&c)) {
        build_picture_box(*this, entry, x, parent);
    } else if (auto* x = dynamic_cast<platform::Image*>(&c)) {
        build_image(*this, entry, x, parent);
    } else if (auto* x = dynamic_cast<platform::Shape*>(&c)) {
        build_shape(*this, entry, x, parent);
    } else if (auto* x = dynamic_cast<platform::Grid*>(&c)) {
        build_grid(*this, entry, x, parent);
    } else if (auto* x = dynamic_cast<platform::DirListBox*>(&c)) {
        build_dir_list(*this, entry, x, parent);
    } else if (auto* x = dynamic_cast<platform::DriveListBox*>(&c)) {
        build_drive_list(*this, entry, x, parent);
    } else if (dynamic_cast<platform::Timer*>(&c) || dynamic_cast<platform::CommonDialog*>(&c)) {
        return;  // nothing to see
    } else {
        // A control the mirror does not know: its place stays empty.
        return;
    }
    if (graphical(c) && entry.widget) {
        entry.widget->setProperty(kGraphical, true);
        raise_in_layer(*entry.widget);
    }
    Applying quiet(*this);
    // The first apply with Prop::Other sets every property from the control's current state.
    entry.apply(Prop::Other);
}

void Mirror::rows_changed(platform::Control& c, int first, int last) {
    // A control still pending is built from its current rows, so the range is not needed.
    if (pending_.erase(&c)) {
        build(c);
        return;
    }
    auto it = entries_.find(&c);
    if (it == entries_.end()) return;
    Applying quiet(*this);
    // Controls with a rows handler redraw only rows first to last; the others apply all their
    // cells again.
    if (it->second->rows)
        it->second->rows(first, last);
    else if (it->second->apply)
        it->second->apply(Prop::Cells);
}

void Mirror::changed(platform::Control& c, Prop p) {
    if (pending_.erase(&c)) {
        build(c);
        return;
    }
    auto it = entries_.find(&c);
    if (it == entries_.end() || !it->second->apply) return;
    Applying quiet(*this);
    it->second->apply(p);
}

void Mirror::apply_form(platform::Form& f, Prop p) {
    auto* w = built_window(f);
    if (!w) {
        // Without a window, only its showing matters: the window is made from the form as it is.
        if (p == Prop::ZOrder && f.visible()) entries_.at(&f)->bring_forward = true;
        if (p == Prop::Visible || p == Prop::Other) {
            // A show after a show keeps one place in to_show_, at the end; a hide removes it, so a
            // form shown and hidden in the same pass never gets a window.
            std::erase(to_show_, &f);
            if (f.visible()) {
                to_show_.push_back(&f);
                if (!pending_timer_.isActive()) pending_timer_.start(0);
            }
        }
        return;
    }
    apply_form_window(*this, w, f, p);
}

void Mirror::schedule_menu_rebuild(platform::Form& f) {
    // A windowless form gets its bar in make_window, so nothing is scheduled for it.
    if (!built_window(f)) return;
    menus_dirty_.insert(&f);
    if (!menu_timer_.isActive()) menu_timer_.start(0);
}

void Mirror::rebuild_menu_bar(platform::Form& f) {
    auto* w = built_window(f);
    if (!w) return;
    fill_menu_bar(*this, w, f);
}

void Mirror::fill_menu(QMenu& qm, platform::Menu& m, const std::function<void(platform::Menu*)>& on_leaf) {
    fill_qmenu(*this, qm, m, on_leaf);
}

QImage Mirror::image_of(const platform::PicturePtr& p) {
    if (!p || p->width <= 0 || p->height <= 0) return {};
    auto it = images_.find(p.get());
    // The cache is keyed by raw address; the weak pointer must still lock to this same picture, so
    // a new picture at a freed one's address is not given the old image.
    if (it != images_.end() && !it->second.first.expired() && it->second.first.lock() == p) return it->second.second;
    // Past 256 entries, those whose pictures are gone are pruned before one is added.
    if (images_.size() > 256) {
        for (auto k = images_.begin(); k != images_.end();)
            k = k->second.first.expired() ? images_.erase(k) : std::next(k);
    }
    QImage img(p->width, p->height, QImage::Format_ARGB32);
    const std::size_t row = static_cast<std::size_t>(p->width);
    // Each pixel is copied as four bytes into ARGB32 rows: a 3×2 picture needs 6 pixels, and row 1
    // starts at pixel 3 and copies 12 bytes. Too few pixels gives a transparent image of the same
    // size.
    if (p->pixels.size() >= row * static_cast<std::size_t>(p->height)) {
        for (int y = 0; y < p->height; ++y)
            std::memcpy(img.scanLine(y), p->pixels.data() + row * static_cast<std::size_t>(y), row * 4);
    } else {
        img.fill(Qt::transparent);
    }
    images_[p.get()] = {p, img};
    return img;
}

}  // namespace frontend
