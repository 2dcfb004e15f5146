#pragma once
// What every table fixture checks when its test ends: no step was skipped because of a fault
// the test did not expect, and no box the test scripted is still waiting to be asked.
#include <cstddef>

#include "platform/forms/scripted_host.hpp"

namespace tw::test {

// Fails the running test when a step was skipped because of a fault (an exception other than
// the programs' own numbered errors) since this watch began, beyond those the test allowed.
class SkipWatch {
public:
    SkipWatch();
    ~SkipWatch();
    SkipWatch(const SkipWatch&) = delete;
    SkipWatch& operator=(const SkipWatch&) = delete;

    // The test means n faulty steps to be skipped (more calls add up).
    void expect_skips(std::size_t n) { allowed_ += n; }
    // Faults skipped since the watch began.
    std::size_t faults() const;

private:
    std::size_t start_skipped_;
    std::size_t start_faults_;
    std::size_t allowed_ = 0;
};

// Fails the running test when a scripted answer of the host was never asked for.
class ScriptCheck {
public:
    explicit ScriptCheck(const platform::ScriptedHost& host) : host_(host) {}
    ~ScriptCheck();
    ScriptCheck(const ScriptCheck&) = delete;
    ScriptCheck& operator=(const ScriptCheck&) = delete;

private:
    const platform::ScriptedHost& host_;
};

// Both checks, for a fixture with one desktop: declare it after the host, so that it checks
// before the host goes.
class TableChecks : public SkipWatch {
public:
    explicit TableChecks(const platform::ScriptedHost& host) : script_(host) {}

private:
    ScriptCheck script_;
};

}  // namespace tw::test
