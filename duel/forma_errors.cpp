/*
 * Reports a failed window procedure: the peer gets an error notice with the player's name, then
 * the player gets a message naming the procedure.
 */
#include "cards/errors.hpp"
#include "duel/forma.hpp"
#include "net/commands.hpp"
#include "net/send_command.hpp"
#include "program/tablewright.hpp"

namespace tw::win {

void FormA::sendError(const std::string& Location) {
    SendCommand(tw_, cmd::ErrorNotice(tw_.prefs.UserName));
    ShowMessage(tw_, "You have encountered an error in: " + Location + "\r\nYour opponent has been informed.");
}

}  // namespace tw::win
