/*
 * Builds a two-player rig on one fake clock and reactor. Each side has its own scratch folder,
 * scripted host, app and program, with an ephemeral network configuration and a username. On
 * construction Ann's duel socket listens on a port the system picks, and Bob connects to it on
 * loopback. The reactor then runs until both sockets report connected or the wait of 5000 ends.
 * The clock and reactor are declared first, so they outlive both sides.
 */
#pragma once
// Two players' programs on one loop, each in a folder of its own, their duel sockets connected on
// loopback: the rig of the network benchmarks.
#include <memory>
#include <string>

#include "bench/scratch_folder.hpp"
#include "cards/settings.hpp"
#include "duel/forma.hpp"
#include "net/receiver.hpp"
#include "platform/core/clock.hpp"
#include "platform/core/reactor.hpp"
#include "platform/forms/app.hpp"
#include "platform/forms/scripted_host.hpp"
#include "platform/tcp/net_config.hpp"
#include "platform/tcp/tcp.hpp"
#include "program/tablewright.hpp"

namespace tw::bench {

struct TableSide {
    ScratchFolder folder;
    platform::ScriptedHost host;
    platform::App app;
    std::unique_ptr<Tablewright> table;

    // Members are built in declaration order, so the folder exists before app.path is set. They
    // are destroyed in reverse, so the program goes before its app and the folder is removed last.
    TableSide(platform::Reactor& r, platform::FakeClock& c, const std::string& name)
        : folder("tw-bench-table-" + name), host(r, c), app(r, host) {
        app.path = folder.path.string();
        app.prev_instance_check = [] { return false; };
        table = std::make_unique<Tablewright>(app);
        table->net_config = platform::NetConfig::ephemeral();
        WriteSetting(*table, "username", name);
        table->FormA();
        ResetFrameNumbers(*table);
    }
    platform::TcpSocket& socket() { return table->FormA().Connection.Winsock1; }
};

struct TablePair {
    platform::FakeClock clock;
    platform::Reactor reactor{clock};
    TableSide ann{reactor, clock, "Ann"};
    TableSide bob{reactor, clock, "Bob"};

    TablePair() {
        ann.table->net.conn.PlayerNumber = 1;
        bob.table->net.conn.PlayerNumber = 2;
        auto& listener = ann.socket();
        listener.set_local_port(0);
        // The listener closes and accepts the request on itself, so that same socket becomes Ann's
        // connection.
        listener.ConnectionRequest = [&listener](long id) {
            listener.close();
            listener.accept(id);
        };
        listener.listen();
        bob.socket().connect("127.0.0.1", listener.bound_port());
        reactor.wait_until(
            [&] {
                return ann.socket().state() == platform::TcpSocket::StateConnected &&
                       bob.socket().state() == platform::TcpSocket::StateConnected;
            },
            5000);
    }
};

}  // namespace tw::bench
