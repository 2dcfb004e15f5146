/*
 * Tests the runtime's step runner and its record of skipped steps. try_step runs a step and
 * returns whether it finished. A runtime error or standard exception makes it return false, while
 * platform::ProgramEnd is rethrown through any nesting. trap returns nothing on success, or the
 * error's number and description; it maps std::bad_alloc to 7 and other standard exceptions to
 * ErrInternal. Every skip is noted in the one record from rt::skipped_steps, so tests compare
 * counts before and after. SkipWatch fails the enclosing test when faults appear beyond the number
 * it was told of.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/rt/rt.hpp"
#include "tests/support/table_checks.hpp"

namespace {

TEST(TryStep, SkipsFailingStepsAndReportsSuccess) {
    int ran = 0;
    EXPECT_TRUE(rt::try_step([&] { ++ran; }));
    // mid with start 0 raises a runtime error, so this step counts as skipped.
    EXPECT_FALSE(rt::try_step([] { rt::mid("abc", 0); }));
    EXPECT_FALSE(rt::try_step([] { throw std::runtime_error("from our own code"); }));
    EXPECT_EQ(ran, 1);
}

TEST(TryStep, TrapHandsBackNumberAndDescription) {
    EXPECT_FALSE(rt::trap([] {}).has_value());

    const auto bounds = rt::trap([] { rt::Array<int>().ubound(); });
    ASSERT_TRUE(bounds);
    EXPECT_EQ(bounds->number, 9);
    EXPECT_EQ(bounds->description, "Subscript out of range");

    // 40000 is past the 16-bit maximum of 32767, hence error 6, Overflow.
    const auto conversion = rt::trap([] { rt::to_int16("40000"); });
    ASSERT_TRUE(conversion);
    EXPECT_EQ(conversion->number, 6);
    EXPECT_EQ(conversion->description, "Overflow");

    const auto custom = rt::trap([] { throw rt::RuntimeError(53, "File not found: x"); });
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->description, "File not found: x");

    // std::string::at past the end throws std::out_of_range, which trap reports as ErrInternal.
    const auto internal = rt::trap([] { std::string().at(3); });
    ASSERT_TRUE(internal);
    EXPECT_EQ(internal->number, rt::ErrInternal);
    EXPECT_EQ(internal->description, "Internal error");

    const auto memory = rt::trap([] { throw std::bad_alloc(); });
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->number, 7);
}

TEST(TryStep, ProgramEndIsNeverSwallowed) {
    bool after = false;
    EXPECT_THROW(rt::try_step([] { throw platform::ProgramEnd{}; }), platform::ProgramEnd);
    EXPECT_THROW(rt::trap([] { throw platform::ProgramEnd{}; }), platform::ProgramEnd);
    // Nor by an enclosing step: it unwinds through every level.
    EXPECT_THROW(rt::try_step([&] {
                     rt::try_step([] { throw platform::ProgramEnd{}; });
                     after = true;
                 }),
                 platform::ProgramEnd);
    EXPECT_FALSE(after);
}

// Each skip is counted; one caused by a fault also says where it was and what was thrown, and
// trap notes the faults it turns into error 51.
TEST(SkippedSteps, EachSkipIsCountedAndAFaultSaysWhereAndWhat) {
    const auto& record = rt::skipped_steps();
    struct Case {
        const char* what;
        void (*step)();
        int number;
        bool fault;
    } cases[] = {
        {"a file that is not there", [] { throw rt::RuntimeError(rt::ErrFileNotFound); }, 53, false},
        {"a text that is not a number", [] { rt::to_long("x"); }, 13, false},
        {"an index outside an array", [] { rt::Array<int>()[2]; }, 9, true},
        {"a missing object", [] { throw rt::RuntimeError(rt::ErrObjectVariable); }, 91, true},
        {"a standard exception", [] { throw std::out_of_range("slot 121"); }, 51, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record is shared by every test in the process, so each case compares against counts
        // taken just before it.
        const auto skipped = record.skipped();
        const auto faults = record.faults();
        // The note's where has to name the line of the try_step call, which is the next line;
        // moving that call apart from this one breaks the check.
        const int line = __LINE__ + 1;
        EXPECT_FALSE(rt::try_step(c.step));
        EXPECT_EQ(record.skipped(), skipped + 1);
        // Errors 53 and 13 count only as skips, while 9, 91 and a standard exception also count as
        // faults.
        EXPECT_EQ(record.faults(), faults + (c.fault ? 1 : 0));
        const auto& note = record.notes().back();
        EXPECT_EQ(note.number, c.number);
        EXPECT_EQ(note.fault, c.fault);
        EXPECT_EQ(note.where.line(), static_cast<unsigned>(line));
        EXPECT_TRUE(std::string(note.where.file_name()).ends_with("errors_test.cpp")) << note.where.file_name();
    }
    EXPECT_EQ(record.notes().back().what, "slot 121");

    const auto faults = record.faults();
    EXPECT_TRUE(rt::trap([] { throw rt::RuntimeError(rt::ErrFileNotFound); }));
    // trap adds no fault for a runtime error, but the logic_error it turns into error 51 is
    // counted and its text noted.
    EXPECT_EQ(record.faults(), faults) << "an error trap hands back is no fault";
    EXPECT_TRUE(rt::trap([] { throw std::logic_error("no card"); }));
    EXPECT_EQ(record.faults(), faults + 1);
    EXPECT_EQ(record.notes().back().what, "no card");
}

TEST(SkippedSteps, TheRecordKeepsOnlyTheLastNotes) {
    const auto& record = rt::skipped_steps();
    const auto before = record.skipped();
    // Two hundred file-not-found skips raise the counter by 200, but the notes stop at kNotesKept
    // with the newest one last.
    for (int i = 0; i < 200; ++i) rt::try_step([i] { throw rt::RuntimeError(rt::ErrFileNotFound, std::to_string(i)); });
    EXPECT_EQ(record.skipped(), before + 200);
    EXPECT_EQ(record.notes().size(), rt::SkipRecord::kNotesKept);
    EXPECT_EQ(record.notes().back().what, "199");
}

// The check the table fixtures make at their end.
TEST(SkippedSteps, AWatchFailsTheTestOnAFaultItWasNotToldOf) {
    // A watch that expects no skips fails the test at scope end when a fault occurs, and its
    // message carries what was thrown.
    EXPECT_NONFATAL_FAILURE(
        {
            tw::test::SkipWatch watch;
            rt::try_step([] { throw std::out_of_range("slot 121"); });
        },
        "slot 121");
    EXPECT_NONFATAL_FAILURE(
        {
            tw::test::SkipWatch watch;
            watch.expect_skips(1);
            rt::try_step([] { rt::Array<int>()[2]; });
            rt::try_step([] { rt::Array<int>()[3]; });
        },
        "2 step(s) skipped because of a fault, 1 expected");
    {
        tw::test::SkipWatch watch;
        watch.expect_skips(1);
        // One fault matches the one expected, and the file-not-found skip is no fault, so this
        // block adds no failure.
        rt::try_step([] { rt::Array<int>()[2]; });
        rt::try_step([] { throw rt::RuntimeError(rt::ErrFileNotFound); });
        EXPECT_EQ(watch.faults(), 1u);
    }
}

}  // namespace
