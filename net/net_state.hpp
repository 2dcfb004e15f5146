#pragma once
// The network side of a duel, in its parts: the connection with who plays and the frame markers
// and numbers, the counts the tamper meter compares, the handshake, the chat-server login and the
// line said for the candidates that fail while listening.
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "net/duel_frame.hpp"
#include "net/probation_state.hpp"
#include "net/xmpp_stream.hpp"
#include "platform/rt/rt_array.hpp"

namespace tw {

inline constexpr std::int32_t kProtocolVersion = 20;

// One command that SendCommand was asked to send, as it would go out.
struct SentCommand {
    std::string command;
    std::int32_t tag = 0;
    bool connected = false;  // whether a connection was there to carry it
};

// The duel connection: who sits where, how its frames are marked, and their numbers.
struct DuelConnection {
    std::int32_t PlayerNumber = 0;
    std::vector<std::string> PlayerNames = std::vector<std::string>(5);
    std::string FrameStart{kFrameStart};
    std::string FrameEnd{kFrameEnd};
    bool ServerDuel = false;      // frames travel as XMPP messages
    bool RelayMode = false;       // a relay or a server sits between the tables
    std::int32_t SendSeq = 0;     // number of the next frame sent, 0 to 255
    std::int32_t ReceiveSeq = 0;  // number of the frame taken in last
    // Per frame number: "" not seen, else the command with its count; "DONE " once dispatched.
    rt::Array<std::string> ReceiveHistory{255};
    DuelFrameReader ReceiveBuffer;  // bytes of the duel socket not yet cut into frames
    bool DisconnectShown = false;   // "Disconnected!" was shown for this connection
    bool AttentionSent = false;     // the player's own "/attention" went out on this connection

    // A reset's end of the duel: no seat, and the frames no longer go through the chat server.
    void LeaveSeat() {
        ServerDuel = false;
        PlayerNumber = 0;
    }
};

// Commands sent and received since the counts were last set back, and pieces of received data
// that were dropped; the tamper meter compares them. 32-bit, so a long duel never wraps.
struct CommandCounts {
    std::int32_t SentCount = 0;
    std::int32_t ReceivedCount = 0;
    std::int32_t GarbledCount = 0;
    std::int16_t HackLevel = 0;  // 0 to 20
    std::string HackLight;       // the meter's light last shown
    bool PeerLeaving = false;    // the peer's reset or quit lines came: its counts end with them

    // Both counts start again, with the meter at 0.
    void Reset() {
        HackLevel = 0;
        SentCount = 0;
        GarbledCount = 0;
        ReceivedCount = 0;
    }
    void ClearMeter() { HackLevel = 0; }
};

// The handshake, and what our player information says besides the name.
struct HandshakeState {
    std::int32_t ProtocolVersion = kProtocolVersion;
    bool UsingOnlineDeck = false;
    std::string ExpectedHandshake;
    bool ChallengeOpen = false;     // our challenge went out and its right answer has not come
    bool ProbeAnswerWaits = false;  // the relay's probe came while the challenge was open
};

// The chat server's login, for server duels.
struct ChatServerLogin {
    std::string JabberPeer;  // the opponent's XMPP login name
    // The own XMPP account as verified by the account dialog; empty at every start.
    std::string JabberUser;
    std::string JabberPassword;
    XmppStreamScanner XmppReceive;  // the chat server's stream on the duel window's socket
};

// The slots where the opponent's card was refused because a card of the player's own lay there.
// What the opponent sends for such a slot speaks of its own card, which this table never took. One
// flag a slot, so that a stranger cannot make it grow.
class OutOfStepSlots {
public:
    static constexpr int kSlots = 25;  // slot 0 is the template's, 1 to 24 the field's

    void Mark(int slot) {
        if (Fits(slot)) marked_.set(static_cast<std::size_t>(slot));
    }
    void Forget(int slot) {
        if (Fits(slot)) marked_.reset(static_cast<std::size_t>(slot));
    }
    bool Marked(int slot) const { return Fits(slot) && marked_.test(static_cast<std::size_t>(slot)); }
    void Clear() { marked_.reset(); }

private:
    static bool Fits(int slot) { return slot >= 0 && slot < kSlots; }
    std::bitset<kSlots> marked_;
};

struct NetState {
    DuelConnection conn;
    CommandCounts counts;
    HandshakeState handshake;
    ChatServerLogin login;
    ListenProbation probation;           // the line for candidates that fail while listening
    bool DeckLookAsked = false;          // the opponent's wish to see the deck is being put to the player
    std::int64_t MalformedNotedMs = -1;  // when a malformed command was last noted in the log
    std::int64_t OutOfStepNotedMs = -1;  // when the tables' disagreement about a slot was last noted
    OutOfStepSlots OutOfStep;            // for this connection
    // Every command handed to SendCommand, in order (what the peer would receive while connected).
    // Only the newest ones are kept.
    std::vector<SentCommand> SentCommands;

    // Nobody seated or named, and our own frame markers and protocol version: as the duel
    // window's load leaves the network side.
    void Start() {
        conn.FrameStart = kFrameStart;
        conn.FrameEnd = kFrameEnd;
        conn.PlayerNames.assign(5, std::string());
        handshake.ProtocolVersion = kProtocolVersion;
        conn.PlayerNumber = 0;
    }
};

}  // namespace tw
