// What a connection to a listening table sends, as the greeting's judge and then our challenge's
// exam read it, in pieces of the sizes the first byte picks. Whatever it sends, nothing is
// shown or sent for it; the exam passes it only when it carries the right answer, and a failure
// writes its one line and nothing more.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "duel/forma.hpp"
#include "fuzz/program_fixture.hpp"
#include "net/handshake.hpp"
#include "net/probation.hpp"
#include "program/tablewright.hpp"

namespace {

using Verdict = platform::TcpLobby::Verdict;

// A table that listens, as one does while candidates come: only then does a candidate that
// fails write its line.
struct Program : tw::fuzz::ProgramFixture {
    std::unique_ptr<tw::Tablewright> table;
    Program() {
        table = std::make_unique<tw::Tablewright>(app);
        auto& socket = table->FormA().Connection.Winsock1;
        socket.set_local_port(0);
        socket.listen();
        table->net.conn.PlayerNumber = 1;
    }
};

// The challenge's digits in the question's frame.
std::string Challenge(const std::string& question) {
    const std::size_t from = question.find("hs~");
    const std::size_t to = question.find("|$|");
    tw::fuzz::Require(question.rfind("^~", 0) == 0 && from != std::string::npos && to != std::string::npos);
    return question.substr(from + 3, to - from - 3);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return tw::fuzz::WithoutLeakChecks(argc, argv); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    auto& program = tw::fuzz::Kept<Program>(500);
    auto& tw = *program.table;
    tw.FormA().Chat.chat.set_text("");
    tw.net.SentCommands.clear();
    tw.net.probation.came_and_went_ms = -1;
    const long boxes = program.host.message_count;
    const std::size_t piece = 1 + data[0] % 16;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    auto judge = tw::TableGreetingJudge();
    std::unique_ptr<platform::TcpLobby::Exam> exam;
    Verdict verdict = Verdict::Wait;
    for (std::size_t at = 0; at < bytes.size() && verdict == Verdict::Wait; at += piece) {
        const std::string_view more = bytes.substr(at, piece);
        if (!exam) {
            const Verdict greeting = judge(more);
            if (greeting == Verdict::Refused) return 0;
            if (greeting == Verdict::Wait) continue;
            tw::fuzz::Require(bytes.rfind("^~", 0) == 0);
            exam = tw::TableExam(tw);
            // As the lobby does: the exam sees everything from the first byte.
            verdict = exam->answer(bytes.substr(0, at + more.size()));
        } else {
            verdict = exam->answer(more);
        }
    }
    if (exam) {
        const std::string answer = tw::HandshakeAnswer(Challenge(exam->question()));
        if (verdict == Verdict::Passed) tw::fuzz::Require(bytes.find(answer) != std::string_view::npos);
        if (verdict != Verdict::Passed) exam->failed();
    }
    // Nothing is said to it: what the line hands on is only the pile counts every line is followed by.
    for (const auto& c : tw.net.SentCommands) tw::fuzz::Require(c.command.rfind("us~", 0) == 0);
    tw::fuzz::RequireNoBox(program.host, boxes);
    // One that failed our challenge gets its one line; nothing else writes one.
    const std::string log = tw.FormA().Chat.chat.text();
    if (exam && verdict != Verdict::Passed)
        tw::fuzz::Require(log == "<Game> " + std::string(tw::kCameAndWent) + "\r\n" ||
                          log == "<Game> " + std::string(tw::kVersionTooOld) + "\r\n");
    else
        tw::fuzz::Require(log.empty());
    return 0;
}
