/*
 * Checks, when a test ends, how many faulty steps the runtime's skip record gained since the watch
 * began, and lists where they happened, and whether any scripted host answer was never asked for.
 */
#include "tests/support/table_checks.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/rt/rt.hpp"

namespace tw::test {

SkipWatch::SkipWatch() : start_skipped_(rt::skipped_steps().skipped()), start_faults_(rt::skipped_steps().faults()) {}

std::size_t SkipWatch::faults() const { return rt::skipped_steps().faults() - start_faults_; }

SkipWatch::~SkipWatch() {
    if (faults() <= allowed_) return;
    const auto& record = rt::skipped_steps();
    const auto& notes = record.notes();
    std::string seen;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // The record keeps only its latest notes, so the sequence is counted back from the total:
        // with 10 skipped and 3 notes, those notes are 8, 9 and 10.
        const std::size_t sequence = record.skipped() - notes.size() + i + 1;
        if (sequence <= start_skipped_ || !notes[i].fault) continue;
        seen += "\n  " + std::string(notes[i].where.file_name()) + ":" + std::to_string(notes[i].where.line()) + ": " +
                notes[i].what;
    }
    ADD_FAILURE() << faults() << " step(s) skipped because of a fault, " << allowed_ << " expected:" << seen;
}

ScriptCheck::~ScriptCheck() {
    std::string left;
    for (const auto& e : host_.script_left()) left += "\n  " + e;
    EXPECT_TRUE(left.empty()) << "scripted but never asked:" << left;
}

}  // namespace tw::test
