// Buttons' widgets: a click goes to the model, which decides the checked state rather than Qt.
#include "frontend/widgets/button.hpp"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "frontend/widgets/base.hpp"
#include "platform/controls/controls.hpp"

namespace frontend {

using platform::Prop;

namespace {

template <class Base, class C>
class ButtonW : public ControlW<Base, C> {
public:
    using ControlW<Base, C>::l;
    ButtonW(WidgetContext& m, C& c, QWidget* parent) : ControlW<Base, C>(m, c, parent) {
        // The click goes to the model, then on_click sets the widget back from the model's value,
        // undoing Qt's own toggle. After detach, l.c is null and nothing is set.
        QObject::connect(this, &QAbstractButton::clicked, [this] {
            l.act([](C& c) { c.user_click(); });
            // The model decides the state; Qt's own toggle is undone.
            if (l.c && on_click) on_click();
        });
    }
    // Set by the check box and the option button to re-read the value; left empty for the command
    // button.
    std::function<void()> on_click;

protected:
    // The key goes to the model first, then Qt handles it as usual.
    void keyPressEvent(QKeyEvent* e) override {
        deliver_key(l, e);
        Base::keyPressEvent(e);
        e->accept();  // delivered once, not again by the window
    }
};

}  // namespace

void build_check_box(WidgetContext& m, Binding& entry, platform::CheckBox* x, QWidget* parent) {
    auto* w = new ButtonW<QCheckBox, platform::CheckBox>(m, *x, parent);
    // Tristate, so that the model's value 2 can show as partly checked; 1 shows checked and any
    // other value unchecked.
    w->setTristate(true);
    auto value = [w, x] {
        QSignalBlocker block(w);
        w->setCheckState(x->value() == 1 ? Qt::Checked : x->value() == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    };
    w->on_click = value;
    bind(m, entry, w, *x, Roles::Window, [w, x, value](Prop p) {
        if (p == Prop::Other || p == Prop::Caption) w->setText(qcaption(x->caption()));
        if (p == Prop::Other || p == Prop::Value) value();
    });
}

void build_option_button(WidgetContext& m, Binding& entry, platform::OptionButton* x, QWidget* parent) {
    auto* w = new ButtonW<QRadioButton, platform::OptionButton>(m, *x, parent);
    // Not exclusive in Qt: which option is set is the model's choice, and each button shows only
    // its own value.
    w->setAutoExclusive(false);
    auto value = [w, x] {
        QSignalBlocker block(w);
        w->setChecked(x->value());
    };
    w->on_click = value;
    bind(m, entry, w, *x, Roles::Window, [w, x, value](Prop p) {
        if (p == Prop::Other || p == Prop::Caption) w->setText(qcaption(x->caption()));
        if (p == Prop::Other || p == Prop::Value) value();
    });
}

void build_command_button(WidgetContext& m, Binding& entry, platform::CommandButton* x, QWidget* parent) {
    auto* w = new ButtonW<QPushButton, platform::CommandButton>(m, *x, parent);
    // Not auto-default, so that a focused button does not become Qt's default button for Enter.
    w->setAutoDefault(false);
    // The caption is the command button's only property of its own; the rest is handled in common.
    bind(m, entry, w, *x, Roles::Button, [w, x](Prop p) {
        if (p == Prop::Other || p == Prop::Caption) w->setText(qcaption(x->caption()));
    });
}

}  // namespace frontend
