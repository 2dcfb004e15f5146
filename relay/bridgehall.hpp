#pragma once
// Bridgehall, the duel relay: a program of its own with a single window. Two players who cannot
// reach each other connect to it, one on the host port and one on the client port, and it
// passes their messages across.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/duel_frame.hpp"
#include "platform/core/random.hpp"
#include "platform/core/reactor.hpp"
#include "platform/forms/app.hpp"
#include "platform/forms/form.hpp"
#include "platform/tcp/net_config.hpp"
#include "relay/relay_frame.hpp"

namespace bh {

namespace win {
class Form1;
}

inline constexpr std::string_view kTitle = "Bridgehall";

// How a client frames what it sends, told by the first start marker it sends; the relay
// answers it in the same kind.
enum class FrameKind { Unknown, Duel, Relay };

// One message on its way to a client. A duel frame from the other side goes on byte for byte
// to a client that reads duel frames; everything else is framed for the client's kind.
struct Outgoing {
    std::string message;              // the command, without a count
    std::string duel_frame;           // the frame as it came, when it came as a duel frame
    std::optional<int> frame_number;  // that frame's number, when it has one
};

// What the relay knows of the connection on one of its sockets.
struct Link {
    static constexpr std::size_t kMaxHeld = tw::DuelFrameReader::kMaxUnended;

    FrameKind kind = FrameKind::Unknown;
    std::string undetected;      // bytes before the first start marker of either kind
    tw::DuelFrameReader reader;  // cuts frames of the kind, once known
    int last_frame_number = 0;   // of the last duel frame passed to this client
    // Messages for a client whose kind is not known yet, sent once it is: the relay's own and
    // what the other client had kept for it, so room for both.
    std::vector<Outgoing> waiting;
    std::size_t waiting_bytes = 0;
    // What this client sent while no partner could take it, passed on when one can; the oldest
    // go first when it grows past kMaxHeld, said once in the log.
    std::deque<Outgoing> held;
    std::size_t held_bytes = 0;
    bool held_loss_told = false;
    // While the other client's read is worked through, what goes to this client gathers here
    // and leaves in one send at the read's end (or whenever it reaches the send cap).
    bool gathering = false;
    std::string outbox;
    // Set for both clients once both ports held one. Until then the client may be anything that
    // sent one frame, and its leaving takes everything of it along.
    bool paired = false;
    // The name the socket showed before this client: it shows again when the client leaves
    // unpaired, so that no name of its lingers for the next client there.
    std::string name_before;
};

class Bridgehall {
public:
    explicit Bridgehall(platform::App& app);
    ~Bridgehall();
    Bridgehall(const Bridgehall&) = delete;
    Bridgehall& operator=(const Bridgehall&) = delete;

    platform::App& app;
    // The host port and the client port the relay listens on (0 in tests: any free port).
    platform::NetConfig net_config;
    // Seeded once; the outer offsets of every frame come from it.
    platform::Random random;
    // The five outer offsets of the next frame; tests may fix them.
    std::function<Offsets()> draw_offsets;

    // The player name last announced on each socket; made at the window's load.
    std::array<std::string, 2> RelayPlayerNames;
    std::array<Link, 2> links;

    // Reads of a client that passed something on to its partner, and the send calls that took
    // it there: how well each read's frames leave together.
    std::uint64_t forwarded_reads = 0;
    std::uint64_t forward_sends = 0;

    // Declared last: the window's sockets use the state above until they are gone.
    platform::FormSlot<win::Form1> Form1;
};

// Start-up: shows the window. The caller then runs the App's loop.
void Main(Bridgehall& bh);

// The newest lines of the relay's log that it keeps; older ones go, so that a talkative client
// cannot fill the relay's memory.
inline constexpr int kMaxLogLines = 2000;

}  // namespace bh
