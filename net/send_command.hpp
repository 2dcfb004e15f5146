#pragma once
#include <cstdint>
#include <string>

namespace tw {
class Tablewright;

// Sends one command to the peer: the only writer of the duel socket. While not connected, and
// for a command that ends in "~" or is blank, nothing goes out and nothing is counted. Otherwise
// cls becomes 10 x PlayerNumber + cls (the frame's tag byte), the frame markers and the chat
// time stamp are taken out of the command, SentCount and SendSeq move on, and the frame (or in
// a server duel the XMPP message) is written in one piece. Every command not refused for its
// text is recorded in SentCommands, connected or not.
void SendCommand(Tablewright& tw, const std::string& command, std::int32_t& cls);
// The same with class 0, the tag byte 10 x PlayerNumber: every command but the requests to look
// at a player's pile and their answers.
void SendCommand(Tablewright& tw, const std::string& command);

// The TCP frame that SendCommand would write now for command (class 0) on a connected duel
// socket; nothing is counted or recorded. Blank for a command SendCommand sends nothing for.
std::string FrameToSend(const Tablewright& tw, const std::string& command);
// What SendCommand leaves behind for command on a connected duel socket, for one whose frame
// (FrameToSend) went out before its connection became the duel socket's: recorded, counted and
// numbered as if it had been sent now, and nothing written.
void CountAsSent(Tablewright& tw, const std::string& command);

}  // namespace tw
