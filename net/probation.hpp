#pragma once
// While listening, the port is open to the whole internet: a scan, a loop that connects again as
// soon as it is let go, a connection that never speaks or greets and never answers. None of them
// may take the one seat, keep the port from the opponent, or write anything. So a connection is
// first only a candidate on the duel window's lobby, and nothing is said or sent for it. One that
// sends a whole duel frame (a table speaks first: its challenge) is sent our challenge at once,
// side by side with every other that greeted, and what it sends is held, unread. The first to
// answer right takes the seat: only then does the duel begin for it as it always has, its held
// commands read, and the other candidates go. One that answers wrongly, goes, or is silent for
// kProbationMs is let go without a box, and the panel stays as Listen left it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "net/probation_state.hpp"
#include "platform/tcp/tcp_lobby.hpp"

namespace tw {
class Tablewright;

inline constexpr int kProbationMs = platform::TcpLobby::kLimitMs;
// The candidates' places one remote address may hold: a stranger that connects again as soon as it
// is let go then only pushes out its own, however fast it loops, and the opponent's place is safe
// from it unless it shares his address and greets. Two, so that an opponent whose first try is
// still held can try again.
inline constexpr std::size_t kCandidatesPerAddress = 2;
// The candidates' places in all: strangers fill them only from kCandidatePlaces /
// kCandidatesPerAddress addresses at once. Each costs a socket and at most TcpLobby::kReceiveCap.
inline constexpr std::size_t kCandidatePlaces = 64;
inline constexpr std::string_view kCameAndWent = "A connection came and went without a duel; still listening.";
// However often candidates fail, a line for them is written this seldom at most, so that nothing
// a visitor does can fill the duel log or the game log.
inline constexpr std::int64_t kCameAndWentEveryMs = 60000;

// How a candidate greets as a table: the first bytes it sends are one whole duel frame. Bytes
// before it, or a frame that holds nothing, can never be a table's greeting.
platform::TcpLobby::Judge TableGreetingJudge();

// Our challenge to a candidate that greeted, as the frame our opening would start with, and the
// judge of its answer.
std::unique_ptr<platform::TcpLobby::Exam> TableExam(Tablewright& tw);

// A candidate answered right: unless the listen is over, the first that did becomes the
// connection, with the connection request's steps, its held commands follow, and the other
// candidates go. Once the listen is over, the candidates go instead.
void SeatAnsweredCandidate(Tablewright& tw);

// The listen is over (a seat taken, a new listen or attempt, a reset): the candidates and the
// port held for them go.
void EndProbation(Tablewright& tw);

}  // namespace tw
