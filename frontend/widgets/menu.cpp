// Menus are filled from the model as they open, so that their Click handlers can change them first.
#include "frontend/widgets/menu.hpp"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "frontend/convert.hpp"
#include "frontend/widgets/context.hpp"
#include "frontend/widgets/form_window.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/menu.hpp"

namespace frontend {

// Only visible top menus are shown, and the bar is rebuilt on every call. A leaf top becomes a
// plain action on the bar. Any other top keeps its QMenu across calls in w->menus, so a menu that
// is open or already built is reused rather than made again.
void fill_menu_bar(WidgetContext& mirror, FormWindow* w, platform::Form& f) {
    std::vector<platform::Menu*> tops;
    for (auto* m : f.menu_bar())
        if (m->visible()) tops.push_back(m);
    // A form that has never had a visible top menu gets no bar. A bar that exists is kept,
    // cleared, and hidden further down.
    if (tops.empty() && !w->bar) return;
    if (!w->bar) w->bar = new QMenuBar(w);
    w->bar->clear();
    // Menus of items that are gone are dropped; the others keep their Qt menu.
    for (auto it = w->menus.begin(); it != w->menus.end();) {
        // An entry goes when its model menu has died, when it is no longer a visible top, or when
        // its QPointer has turned null because Qt deleted the menu.
        if (!mirror.alive(it->first) || std::find(tops.begin(), tops.end(), it->first) == tops.end() || !it->second) {
            if (it->second) it->second->deleteLater();
            it = w->menus.erase(it);
        } else {
            ++it;
        }
    }
    for (auto* top : tops) {
        if (top->is_leaf()) {
            QAction* a = w->bar->addAction(qmenu_caption(top->caption()));
            a->setEnabled(top->enabled());
            // The action can fire after the model item has gone, hence the alive check. Enabled
            // and visible are checked again inside the delivery, at the moment the Click would
            // run.
            QObject::connect(a, &QAction::triggered, [&mirror, top] {
                if (mirror.alive(top))
                    mirror.deliver([top] {
                        if (top->enabled() && top->visible()) top->Click();
                    });
            });
            continue;
        }
        // operator[] inserts a null QPointer for a top seen for the first time, which is what
        // makes the next test create its QMenu.
        QPointer<QMenu>& qm = w->menus[top];
        if (!qm) {
            qm = new QMenu(w);
            QMenu* raw = qm;
            // The top's Click runs before filling, so its handler can change the items first.
            // Liveness is tested again after it, since the Click may remove the menu.
            QObject::connect(raw, &QMenu::aboutToShow, [&mirror, top, raw] {
                if (!mirror.alive(top)) return;
                mirror.deliver([top] { top->Click(); });
                if (!mirror.alive(top)) return;
                fill_qmenu(mirror, *raw, *top, [&mirror, top](platform::Menu* item) {
                    if (!mirror.alive(item) || !mirror.alive(top)) return;
                    mirror.deliver([item, top] {
                        // The item must still be a leaf and still be reachable from this top when
                        // the delivery runs, not just when the action fired.
                        if (item->is_leaf() && platform::reachable(*item, *top)) item->Click();
                    });
                });
            });
            // Filled once now, so that its look is right before it first opens.
            fill_qmenu(mirror, *raw, *top, [](platform::Menu*) {});
        }
        // The title and enabled state are set on every call, kept menus included, so caption
        // changes show up.
        qm->setTitle(qmenu_caption(top->caption()));
        qm->menuAction()->setEnabled(top->enabled());
        w->bar->addMenu(qm);
    }
    // Hiding the bar when no tops remain, then laying out, gives the client area the freed height.
    w->bar->setVisible(!tops.empty());
    w->layout_inside();
}

// The menu is refilled from scratch each time. Leaf actions call on_leaf, and submenus fill
// themselves lazily whenever they open.
void fill_qmenu(WidgetContext& mirror, QMenu& qm, platform::Menu& m,
                const std::function<void(platform::Menu*)>& on_leaf) {
    for (QAction* a : qm.actions()) {
        // clear() removes the actions, but submenus are children of qm and would pile up. They are
        // scheduled for deletion instead.
        if (QMenu* sub = a->menu()) sub->deleteLater();
    }
    qm.clear();
    for (platform::Menu* item : m.items()) {
        if (!item->visible()) continue;
        // A caption of exactly "-" is a separator, and such an item has no action.
        if (item->caption() == "-") {
            qm.addSeparator();
            continue;
        }
        QString text = qmenu_caption(item->caption());
        // Qt shows the text after a tab as the shortcut column.
        if (!item->shortcut_text().empty()) text += '\t' + qstr(item->shortcut_text());
        if (item->is_leaf()) {
            QAction* a = qm.addAction(text);
            a->setEnabled(item->enabled());
            QObject::connect(a, &QAction::triggered, [on_leaf, item] { on_leaf(item); });
        } else {
            auto* sub = new QMenu(text, &qm);
            sub->menuAction()->setEnabled(item->enabled());
            qm.addMenu(sub);
            // Each show of a submenu runs the item's Click first and then rebuilds from the model.
            // It is skipped if the Click removed the item.
            QObject::connect(sub, &QMenu::aboutToShow, [&mirror, sub, item, on_leaf] {
                if (!mirror.alive(item)) return;
                mirror.deliver([item] { item->Click(); });
                if (mirror.alive(item)) fill_qmenu(mirror, *sub, *item, on_leaf);
            });
        }
    }
}

}  // namespace frontend
