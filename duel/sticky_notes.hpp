#pragma once
// The sticky notes on the table, numbered 1 to 25, shared by the duel window's own note actions
// and the opponent's note commands.
#include <cstdint>
#include <string>

#include "duel/menu_item.hpp"
#include "platform/controls/control_array.hpp"
#include "platform/controls/controls.hpp"

namespace tw {
class Tablewright;

inline constexpr std::int32_t kMaxStickyNotes = 25;

namespace win {
class FormA;

// The notes on the table (element 0 is the design template, never shown) and their own menu.
// They are made from the table's menu, which the window owns and hands the click here.
class StickyNotes {
public:
    StickyNotes(FormA& window, Tablewright& tw);

    platform::ControlArray<platform::Label> StickyNote;  // on the table, in its twips
    MenuItem StickyNoteMenu;
    MenuItem EditNote;
    MenuItem DeleteNote;

    // Whether note n (1 to 25) is on the table.
    bool Exists(std::int32_t n) const;
    // How many notes are on the table.
    int Count() const;
    // Puts note n where the opponent put theirs: their table is ours upside down.
    void PlaceAsOpponents(std::int32_t n, double top, double left);

    void MakeStickyNote_Click();
    void StickyNote_MouseDown(int Index, int Button, int Shift, double X, double Y);
    void StickyNote_MouseMove(int Index, int Button, int Shift, double X, double Y);
    void StickyNote_MouseUp(int Index, int Button, int Shift, double X, double Y);
    void EditNote_Click();
    void DeleteNote_Click();

    // Where a press caught a note, in its twips.
    std::int16_t NoteGrabX = 0;
    std::int16_t NoteGrabY = 0;

private:
    void Design();

    FormA& window_;
    Tablewright& tw_;
};

}  // namespace win

// Makes the first free note; its number, or -1 when all 25 exist.
std::int32_t MakeStickyNote(Tablewright& tw);
// Removes the note if it exists.
void DeleteStickyNote(Tablewright& tw, std::int32_t index);
// Sets a note's text, making the note first when it does not exist; nothing for an empty text.
void EditStickyNote(Tablewright& tw, const std::string& text, std::int32_t index);

// A note's text as it may go to the peer: without the characters that would cut the command.
std::string CleanNoteText(const std::string& text);

}  // namespace tw
