#pragma once
// A whole Tablewright in a folder of its own, for the player Ann, shown through the real front end.
#include <gtest/gtest.h>

#include <memory>

#include "cards/settings.hpp"
#include "frontend/mirror.hpp"
#include "frontend/qt_host.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/reactor.hpp"
#include "platform/forms/app.hpp"
#include "program/tablewright.hpp"
#include "tests/frontend/qt_app.hpp"
#include "tests/support/temp_dir.hpp"

namespace tw::test {

class ScreenTable : public ::testing::Test {
protected:
    struct QtFirst {
        QtFirst() { frontend::test::qt_app(); }
    } qt_first;
    platform::FakeClock clock;
    platform::Reactor reactor{clock};
    frontend::QtHost host{reactor};
    platform::App app{reactor, host};
    frontend::Mirror mirror{app, host};
    TempDir dir;
    std::unique_ptr<Tablewright> table;

    ScreenTable() {
        app.path = dir.path().string();
        app.prev_instance_check = [] { return false; };
        table = std::make_unique<Tablewright>(app);
        WriteSetting(*table, "username", "Ann");
    }
};

}  // namespace tw::test
