#include "relay/relaying.hpp"

#include <algorithm>

#include "platform/rt/rt.hpp"
#include "platform/tcp/tcp.hpp"
#include "relay/form1.hpp"

namespace bh {

namespace {

constexpr std::string_view kCountMark = "|$|";

// The command of a duel frame's text, its sender's count taken off.
std::string_view WithoutCount(std::string_view text) { return text.substr(0, text.rfind(kCountMark)); }

// The first start marker of either kind tells how the client frames; the bytes before it wait
// with it. Each byte is looked at once however the bytes arrive.
void Detect(Link& link, std::string_view bytes) {
    const std::size_t from = link.undetected.empty() ? 0 : link.undetected.size() - 1;
    link.undetected += bytes;
    const std::size_t duel = link.undetected.find(tw::kFrameStart, from);
    const std::size_t relay = link.undetected.find(kRelayFrameStart, from);
    if (duel == std::string::npos && relay == std::string::npos) {
        // Nothing here can become a frame but a marker begun by the last byte.
        if (link.undetected.size() > Link::kMaxHeld) link.undetected.erase(0, link.undetected.size() - 1);
        return;
    }
    if (relay < duel) {
        link.kind = FrameKind::Relay;
        link.reader = tw::DuelFrameReader(kRelayFrameStart, kRelayFrameEnd);
    } else {
        link.kind = FrameKind::Duel;
        link.reader = tw::DuelFrameReader();
    }
    // Only from the marker on: the bytes before it are no frame, and with them a large arrival
    // could pass the reader's bound and take the first frame down with the junk.
    link.reader.append(std::string_view(link.undetected).substr(std::min(duel, relay)));
    link.undetected.clear();
}

bool Connected(const platform::TcpSocket& s) { return s.state() == platform::TcpSocket::StateConnected; }

// Sends what gathered for client Index in one call.
void SendGathered(Bridgehall& bh, int Index) {
    auto& link = bh.links[Index];
    if (link.outbox.empty()) return;
    auto& socket = bh.Form1().Winsock1[Index];
    if (Connected(socket)) {
        socket.send_data(link.outbox);
        ++bh.forward_sends;
    }
    link.outbox.clear();
    // The room a burst needed is not kept for a client that may go quiet.
    if (link.outbox.capacity() > Link::kMaxHeld) std::string().swap(link.outbox);
}

// Bytes for client Index: sent at once, or gathered while the other client's read is worked.
void Put(Bridgehall& bh, int Index, std::string_view bytes) {
    auto& link = bh.links[Index];
    auto& socket = bh.Form1().Winsock1[Index];
    if (!link.gathering) {
        socket.send_data(bytes);
        return;
    }
    link.outbox.append(bytes);
    // No more is held here than the socket itself would let wait.
    if (link.outbox.size() >= socket.send_cap()) SendGathered(bh, Index);
}

// For the length of one read of client from: what goes to its partner gathers, and leaves in
// one send when the read is done, however the work on it ends.
class Gathering {
public:
    Gathering(Bridgehall& bh, int from) : bh_(bh), to_(1 - from) {
        sends_ = bh_.forward_sends;
        bh_.links[to_].gathering = true;
    }
    ~Gathering() {
        auto& link = bh_.links[to_];
        link.gathering = false;
        const bool gathered = !link.outbox.empty() || bh_.forward_sends != sends_;
        SendGathered(bh_, to_);
        if (gathered) ++bh_.forwarded_reads;
    }
    Gathering(const Gathering&) = delete;
    Gathering& operator=(const Gathering&) = delete;

private:
    Bridgehall& bh_;
    int to_;
    std::uint64_t sends_ = 0;
};

}  // namespace

void ResetLink(Bridgehall& bh, int Index) { bh.links[Index] = Link{}; }

platform::TcpLobby::Judge ClientJudge() {
    using Verdict = platform::TcpLobby::Verdict;
    // The same look at the bytes as once the connection is a client, so that what shows a
    // candidate is what the client's reading then finds.
    struct Judge {
        Link link;
        std::string scratch;
        Verdict operator()(std::string_view more) {
            if (link.kind == FrameKind::Unknown) {
                Detect(link, more);
                if (link.kind == FrameKind::Unknown) return Verdict::Wait;
            } else {
                link.reader.append(more);
            }
            while (auto piece = link.reader.next_view()) {
                if (piece->kind != tw::DuelFrameReader::Piece::Frame) continue;
                if (link.kind == FrameKind::Relay) {
                    if (!OpenRelayFrame(piece->text).empty()) return Verdict::Passed;
                } else if (auto frame = tw::OpenFrameView(piece->text, false, scratch);
                           frame && !WithoutCount(frame->text).empty()) {
                    return Verdict::Passed;
                }
            }
            return Verdict::Wait;
        }
    };
    return Judge{};
}

bool CanTake(Bridgehall& bh, int Index) {
    return Connected(bh.Form1().Winsock1[Index]) && bh.links[Index].kind != FrameKind::Unknown;
}

void Hold(Bridgehall& bh, int Index, const Outgoing& out) {
    auto& link = bh.links[Index];
    link.held.push_back(out);
    link.held_bytes += out.message.size() + out.duel_frame.size();
    bool lost = false;
    while (link.held_bytes > Link::kMaxHeld && !link.held.empty()) {
        const Outgoing& oldest = link.held.front();
        link.held_bytes -= oldest.message.size() + oldest.duel_frame.size();
        link.held.pop_front();
        lost = true;
    }
    if (lost && !link.held_loss_told) {
        link.held_loss_told = true;
        bh.Form1().Log("<Relay> A message could not be sent.");
    }
}

void PassOnHeld(Bridgehall& bh, int Index) {
    auto& link = bh.links[Index];
    if (link.held.empty()) return;
    std::deque<Outgoing> held = std::move(link.held);
    link.held.clear();
    link.held_bytes = 0;
    link.held_loss_told = false;
    for (auto& out : held) bh.Form1().WinsockSend(out, Index, 1 - Index);
}

void SendTo(Bridgehall& bh, int Index, const Outgoing& out) {
    auto& form = bh.Form1();
    auto& link = bh.links[Index];
    switch (link.kind) {
        case FrameKind::Unknown: {
            const std::size_t size = out.message.size() + out.duel_frame.size();
            if (link.waiting_bytes + size > 2 * Link::kMaxHeld) {
                form.Log("<Relay> A message could not be sent.");
                return;
            }
            link.waiting.push_back(out);
            link.waiting_bytes += size;
            return;
        }
        case FrameKind::Relay: {
            auto frame = RelayFrame(out.message, bh.draw_offsets());
            if (!frame) {
                form.Log("<Relay> A message could not be sent.");
                return;
            }
            Put(bh, Index, *frame);
            return;
        }
        case FrameKind::Duel: {
            if (!out.duel_frame.empty()) {
                Put(bh, Index, out.duel_frame);
                if (out.frame_number) link.last_frame_number = *out.frame_number;
                return;
            }
            // The relay's own words are not the other player's commands: the count -1 keeps them
            // out of the receiver's count, and the number of the frame it got last asks it for
            // no resend.
            const std::string body = tw::FrameBody(tw::RemoveFrameMarkers(out.message), -1, link.last_frame_number);
            Put(bh, Index, tw::DuelFrame(0, tw::EncodeWire(body)));
            return;
        }
    }
}

void ReceiveRelayData(Bridgehall& bh, int Index) {
    auto& form = bh.Form1();
    auto& socket = form.Winsock1[Index];
    auto& link = bh.links[Index];
    if (!Connected(socket)) {
        socket.close();
        return;
    }
    const std::string bytes = socket.get_data();
    // Reused from frame to frame for text that had to be changed to be read.
    std::string scratch;
    if (link.kind == FrameKind::Unknown) {
        Detect(link, bytes);
        if (link.kind == FrameKind::Unknown) return;
        std::vector<Outgoing> waiting = std::move(link.waiting);
        link.waiting.clear();
        link.waiting_bytes = 0;
        for (const auto& out : waiting) SendTo(bh, Index, out);
        // What the partner said before this client could hear it follows "pd~c", in order.
        PassOnHeld(bh, 1 - Index);
    } else {
        link.reader.append(bytes);
    }

    Gathering gathering(bh, Index);
    for (;;) {
        if (!Connected(socket)) {
            socket.close();
            return;
        }
        auto piece = link.reader.next_view();
        if (!piece) return;  // the rest comes with a later event
        if (piece->kind != tw::DuelFrameReader::Piece::Frame) continue;
        Outgoing out;
        if (link.kind == FrameKind::Duel) {
            auto frame = tw::OpenFrameView(piece->text, false, scratch);
            if (!frame) continue;
            out = {std::string(WithoutCount(frame->text)), std::string(piece->text), frame->number};
        } else {
            out.message = OpenRelayFrame(piece->text);
        }
        if (out.message.empty()) continue;
        if (out.message.size() >= 3 && out.message[2] == '~') {
            // Until the partner is there and has framed something, its messages are kept:
            // the host's opening is what the joining table needs first.
            if (CanTake(bh, 1 - Index))
                form.WinsockSend(out, Index, -1);
            else
                Hold(bh, Index, out);
        }
        if (form.List1.list_count() > 0) form.List1.set_list_index(form.List1.list_count() - 1);
        std::string_view message = out.message;
        if (tw::HasFrameMarker(message, kRelayFrameStart, kRelayFrameEnd)) {
            scratch = tw::RemoveFrameMarkers(message, kRelayFrameStart, kRelayFrameEnd);
            message = scratch;
        }
        if (!message.empty()) InspectMessage(bh, message, Index);
    }
}

void InspectMessage(Bridgehall& bh, std::string_view text, int socket) {
    const std::size_t x = text.find('~');
    if (x == std::string::npos) return;
    const std::string_view code = text.substr(0, x);
    if (rt::equals_ci(code, "ch")) {
        const std::size_t a = text.find('<');
        const std::size_t b = text.find('>');
        // Only a line that names its speaker in brackets, "<" first, is chat to show.
        if (a == std::string::npos || b == std::string::npos || b < a) return;
        std::string chat = b + 2 <= text.size() ? std::string(text.substr(b + 2)) : std::string();
        chat = rt::replace_all(rt::replace_all(chat, "&tilde&", "~"), "&clolon&", ":");
        bh.Form1().Log("<" + bh.RelayPlayerNames[socket] + ">" + chat);
    } else if (rt::equals_ci(code, "mi")) {
        const std::string_view args = text.substr(x + 1);
        bh.RelayPlayerNames[socket] = args.substr(0, args.find(':'));
    }
}

}  // namespace bh
