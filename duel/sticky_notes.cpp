// Sticky notes: small yellow labels on the table, made from the table's menu, dragged, edited and
// deleted from their own menu. Every change goes to the peer, whose table shows the same notes.
#include "duel/sticky_notes.hpp"

#include "cards/errors.hpp"
#include "cards/helpers.hpp"
#include "duel/forma.hpp"
#include "net/commands.hpp"
#include "net/send_command.hpp"
#include "platform/forms/host.hpp"
#include "platform/rt/rt.hpp"
#include "program/tablewright.hpp"
#include "table/field_mouse.hpp"

namespace tw {

namespace {

// The seat that joined puts its notes on its own side of the table.
constexpr double kSeat2NoteLeft = 7680;

// Valid note numbers run from 1 to 25. Element 0, the hidden design template, is never one of
// them.
bool IsNoteNumber(std::int32_t index) { return index >= 1 && index <= kMaxStickyNotes; }

}  // namespace

// Takes the lowest free number. With notes 1 to 5 on the table and note 3 deleted, the next note
// made is 3 again, and it is shown at once.
std::int32_t MakeStickyNote(Tablewright& tw) {
    auto& notes = tw.FormA().Notes.StickyNote;
    for (std::int32_t k = 1; k <= kMaxStickyNotes; ++k) {
        if (notes.exists(k)) continue;
        notes.load(k).set_visible(true);
        return k;
    }
    // Reached only when every number from 1 to 25 is in use.
    ShowMessage(tw, "Too Many Sticky Notes!");
    return -1;
}

void DeleteStickyNote(Tablewright& tw, std::int32_t index) {
    // The template (0) cannot go, and a missing note is nothing to do.
    if (!IsNoteNumber(index)) return;
    rt::try_step([&] { tw.FormA().Notes.StickyNote.unload(index); });
}

// Making a missing note here lets a peer's edit show even when that note is not on this table yet.
void EditStickyNote(Tablewright& tw, const std::string& text, std::int32_t index) {
    // The template keeps its caption, which every new note copies.
    if (text.empty() || !IsNoteNumber(index)) return;
    rt::try_step([&] {
        auto& notes = tw.FormA().Notes.StickyNote;
        if (!notes.exists(index)) notes.load(index).set_visible(true);
        notes[index].set_caption(text);
    });
}

// Drops every '~', 0xFF and 0xFE byte and keeps all other characters in order. "a~b" becomes "ab",
// and an empty text stays empty.
std::string CleanNoteText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '~' && c != '\xFF' && c != '\xFE') out.push_back(c);
    return out;
}

namespace win {

StickyNotes::StickyNotes(FormA& window, Tablewright& tw)
    : StickyNote(&window.playsurface, "StickyNote"),
      StickyNoteMenu(&window, "StickyNoteMenu", "StickyNote"),
      EditNote(&StickyNoteMenu, "EditNote", "Edit Note"),
      DeleteNote(&StickyNoteMenu, "DeleteNote", "Delete Note"),
      window_(window),
      tw_(tw) {
    // Wired before the design: a front end that mirrors a control on its first change sees
    // then which events it has.
    StickyNote.MouseDown = [this](int i, int b, int s, double x, double y) { StickyNote_MouseDown(i, b, s, x, y); };
    StickyNote.MouseMove = [this](int i, int b, int s, double x, double y) { StickyNote_MouseMove(i, b, s, x, y); };
    StickyNote.MouseUp = [this](int i, int b, int s, double x, double y) { StickyNote_MouseUp(i, b, s, x, y); };
    EditNote.Click = [this] { EditNote_Click(); };
    DeleteNote.Click = [this] { DeleteNote_Click(); };
    Design();
}

// Only element 0 is designed here, and it stays hidden.
void StickyNotes::Design() {
    auto& note = StickyNote[0];
    note.set_caption("Sticky Note");
    note.set_back_color(8454143);
    note.move(4005, 2985, 855, 855);
    note.set_font_name("Arial");
    note.set_font_size(8.25);
    note.set_visible(false);
}

bool StickyNotes::Exists(std::int32_t n) const { return IsControlLoaded(StickyNote, n); }

// Checks numbers 1 to 25 one by one, so the template is never counted.
int StickyNotes::Count() const {
    int made = 0;
    for (int k = 1; k <= kMaxStickyNotes; ++k)
        if (Exists(k)) ++made;
    return made;
}

// The top is mirrored against the table's height and the left is kept. On a table 7000 twips high,
// a note 855 high sent at top 1000 lands at 7000 - 1000 - 855 = 5145.
void StickyNotes::PlaceAsOpponents(std::int32_t n, double top, double left) {
    auto& note = StickyNote[n];
    note.set_top(window_.playsurface.height() - top - note.height());
    note.set_left(left);
}

// Nothing is sent when no number is free. Otherwise the peer gets the new note, then its place,
// then its text, each sent after the same change here.
void StickyNotes::MakeStickyNote_Click() {
    const std::int32_t n = tw::MakeStickyNote(tw_);
    if (n < 0) return;
    SendCommand(tw_, cmd::NewNote(n));
    auto& note = StickyNote[n];
    // The joining seat moves its note before the place is sent, so the peer receives the moved
    // place.
    if (tw_.net.conn.PlayerNumber == 2) note.set_left(kSeat2NoteLeft);
    SendCommand(tw_, cmd::MoveNote(n, note.top(), note.left()));
    const std::string text = CleanNoteText(tw_.prefs.UserName + "`s Sticky Note");
    EditStickyNote(tw_, text, n);
    SendCommand(tw_, cmd::EditNote(text, n));
}

// Remembers which note was pressed, for the menu's Edit and Delete. Also keeps where on the note
// it was caught, which the drag subtracts.
void StickyNotes::StickyNote_MouseDown(int Index, int Button, int, double X, double Y) {
    tw_.duel.SelectedNote = Index;
    rt::try_step([&] {
        NoteGrabX = rt::cint16(X);
        NoteGrabY = rt::cint16(Y);
    });
    if (Button == 2) window_.popup_menu(StickyNoteMenu);
}

// Only a drag with the left button moves a note. At 15 twips a pixel, pointer x 400, table left
// 1500 and grab 300 give left 6000 - 1500 - 300 = 4200.
void StickyNotes::StickyNote_MouseMove(int Index, int Button, int, double, double) {
    if (Button != 1 || !StickyNote.exists(Index)) return;
    const platform::PointPx cursor = tw_.app.host().cursor_pos_px();
    const platform::PointTw surface = window_.TableOnScreen();
    const auto screen = tw_.app.screen();
    auto& note = StickyNote[Index];
    note.set_left(static_cast<double>(screen.twips_per_pixel_x) * cursor.x - surface.x - NoteGrabX);
    note.set_top(static_cast<double>(screen.twips_per_pixel_y) * cursor.y - surface.y - NoteGrabY);
}

// Only the place where the drag ends goes to the peer; the moves during the drag stay local.
void StickyNotes::StickyNote_MouseUp(int Index, int, int, double, double) {
    if (!StickyNote.exists(Index)) return;
    SendCommand(tw_, cmd::MoveNote(Index, StickyNote[Index].top(), StickyNote[Index].left()));
}

// The box starts from the note's current text. An empty answer changes and sends nothing.
void StickyNotes::EditNote_Click() {
    std::string current;
    if (StickyNote.exists(tw_.duel.SelectedNote)) current = StickyNote[tw_.duel.SelectedNote].caption();
    const std::string answer = tw_.app.input_box("Change Note Text to what?", "Tablewright", current);
    if (answer.empty()) return;
    const std::string text = CleanNoteText(answer);
    EditStickyNote(tw_, text, tw_.duel.SelectedNote);
    SendCommand(tw_, cmd::EditNote(text, tw_.duel.SelectedNote));
}

void StickyNotes::DeleteNote_Click() {
    DeleteStickyNote(tw_, tw_.duel.SelectedNote);
    SendCommand(tw_, cmd::DropNote(tw_.duel.SelectedNote));
}

}  // namespace win
}  // namespace tw
