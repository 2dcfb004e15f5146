#pragma once
// The game log's writer, apart from the saves that use it (cards/game_log.hpp): the duel log's
// state holds it without taking in the program object.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/reactor.hpp"
#include "platform/files/files_growing.hpp"

namespace tw {

// What the game log's saves carry from one to the next: the text last coded and its coding, so
// that a save codes only the lines added since (the coding is per character), the file writer
// that writes only what the coding added, and the save that waits for its turn.
class GameLogWriter {
public:
    GameLogWriter() = default;
    GameLogWriter(const GameLogWriter&) = delete;
    GameLogWriter& operator=(const GameLogWriter&) = delete;
    ~GameLogWriter() { CancelPending(); }

    // The coding of the text head + tail: the coding of the text last coded, extended, when the
    // text begins with it.
    const std::string& Code(std::string_view head, std::string_view tail = {});
    // How many leading bytes the last coding shares with the one before it.
    std::size_t Unchanged() const { return same_; }
    void CancelPending();
    bool Pending() const { return timer_ != 0; }
    void SetPending(platform::Reactor& reactor, platform::Reactor::TimerId id) {
        reactor_ = &reactor;
        timer_ = id;
    }
    void PendingFired() { timer_ = 0; }
    // Lets go of the text last coded and its coding, memory and all: a log that stopped has no
    // next save to extend them (the next one, of a new log, codes its text afresh).
    void Forget();
    // What the two copies hold, in bytes of storage.
    std::size_t HeldBytes() const { return plain_.capacity() + coded_.capacity(); }
    std::int64_t last_save_ms = 0;
    bool saved_once = false;
    std::string written_file;  // the log name the last save went to
    platform::GrowingFileWriter file;

private:
    std::string plain_;
    std::string coded_;
    std::size_t same_ = 0;
    platform::Reactor* reactor_ = nullptr;
    platform::Reactor::TimerId timer_ = 0;
};

}  // namespace tw
