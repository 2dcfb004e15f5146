/*
 * Shows the file dialog through the host of the App that owns the enclosing form and stores the
 * chosen path. On Cancel it returns false, or throws when cancel_error is set.
 */
#include "platform/forms/dialog.hpp"

#include "platform/forms/form.hpp"
#include "platform/rt/rt_error.hpp"

namespace platform {

CommonDialog::CommonDialog(Container* parent, std::string name, int index) : Control(parent, std::move(name), index) {}

bool CommonDialog::show_open() { return show(false); }
bool CommonDialog::show_save() { return show(true); }

bool CommonDialog::show(bool save) {
    Form* form = nullptr;
    // The nearest Form ancestor supplies the App and so the Host; a dialog under no form raises
    // ErrObjectVariable.
    for (Container* p = parent(); p && !form; p = p->parent()) form = dynamic_cast<Form*>(p);
    if (!form) throw rt::RuntimeError(rt::ErrObjectVariable);
    auto chosen = form->app().host().file_dialog(*this, save);
    if (chosen) {
        file_name = *chosen;
        return true;
    }
    if (cancel_error) throw rt::RuntimeError(rt::ErrCancel);
    return false;
}

void CommonDialog::copy_from(const CommonDialog& other) {
    copy_common_from(other);
    filter = other.filter;
    init_dir = other.init_dir;
    file_name = other.file_name;
    cancel_error = other.cancel_error;
    dialog_title = other.dialog_title;
}

}  // namespace platform
