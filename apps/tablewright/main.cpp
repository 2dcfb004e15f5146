// Tablewright: the card table.
#include <memory>

#include "cards/main.hpp"
#include "frontend/program.hpp"
#include "program/tablewright.hpp"

// Runs the program through frontend::run_program, whose callback builds the Tablewright on the
// given app, runs tw::Main on it and returns it as a shared_ptr<void>.
int main(int argc, char** argv) {
    return frontend::run_program(
        argc, argv, "Tablewright",
        [](platform::App& app) {
            auto tw = std::make_shared<tw::Tablewright>(app);
            tw::Main(*tw);
            return std::shared_ptr<void>(tw);
        },
        "Tablewright is already running.");
}
