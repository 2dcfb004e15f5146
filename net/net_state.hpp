#pragma once
// The network side of a duel, in its parts: the connection with who plays and the frame markers
// and numbers, the counts the tamper meter compares, the handshake, the chat-server login and the
// line said for the candidates that fail while listening.
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "net/duel_frame.hpp"
#include "net/probation_state.hpp"
#include "net/xmpp_stream.hpp"
#include "platform/core/reactor.hpp"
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

// The slots where the opponent's card was refused because a card of the player's own lay there,
// each with the time it was refused. What the opponent sends for such a slot speaks of its own
// card, which this table never took. A fixed size, so that a stranger cannot make it grow; and at
// most one check pending, which tells the player of a slot that stayed out of step.
class OutOfStepSlots {
public:
    static constexpr int kSlots = 25;  // slot 0 is the template's, 1 to 24 the field's

    OutOfStepSlots() { since_.fill(kNone); }
    OutOfStepSlots(const OutOfStepSlots&) = delete;
    OutOfStepSlots& operator=(const OutOfStepSlots&) = delete;
    ~OutOfStepSlots() { CancelCheck(); }

    // A slot refused again keeps the time of its first refusal, and whether the player was told.
    void Mark(int slot, std::int64_t now_ms) {
        if (Fits(slot) && since_[Index(slot)] == kNone) {
            since_[Index(slot)] = now_ms;
            told_.reset(Index(slot));
        }
    }
    void Forget(int slot) {
        if (Fits(slot)) since_[Index(slot)] = kNone;
    }
    bool Marked(int slot) const { return Fits(slot) && since_[Index(slot)] != kNone; }
    // When the slot was marked; kNone when it is not.
    std::int64_t Since(int slot) const { return Fits(slot) ? since_[Index(slot)] : kNone; }
    bool Told(int slot) const { return Fits(slot) && told_.test(Index(slot)); }
    void SetTold(int slot) {
        if (Fits(slot)) told_.set(Index(slot));
    }
    // Every mark goes, and the check with them: a new connection or a reset.
    void Clear() {
        since_.fill(kNone);
        told_.reset();
        CancelCheck();
    }

    bool CheckPending() const { return check_ != 0; }
    void SetCheck(platform::Reactor& reactor, platform::Reactor::TimerId id) {
        reactor_ = &reactor;
        check_ = id;
    }
    void CheckFired() { check_ = 0; }
    void CancelCheck() {
        if (check_ != 0 && reactor_) reactor_->cancel_timer(check_);
        check_ = 0;
    }

    static constexpr std::int64_t kNone = -1;

private:
    static bool Fits(int slot) { return slot >= 0 && slot < kSlots; }
    static std::size_t Index(int slot) { return static_cast<std::size_t>(slot); }
    std::array<std::int64_t, kSlots> since_{};
    std::bitset<kSlots> told_;
    platform::Reactor* reactor_ = nullptr;
    platform::Reactor::TimerId check_ = 0;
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
