/*
 * Holds the node rows, status text and recent notes for a view with two modes. In terminal mode
 * changes only set m_dirty, and flush clears the screen and redraws the table with the latest
 * notes beneath it. In line mode, setRow calls, uncommon status texts and notes are written at
 * once as time-stamped lines, and flush only clears the flag. Board text passes through Shown, and
 * Cell fits it to a column by counting UTF-8 characters, not bytes.
 */
#include "kelvane/console/TextNodeView.h"

#include "common/Cp1252.h"
#include "common/Text.h"

#include <algorithm>

namespace {

// The board's texts are Windows-1252; the terminal takes UTF-8. Control characters from the
// board are shown as blanks so that they cannot move the cursor or change the terminal.
std::string Shown(std::string_view boardText)
{
    std::string text = Cp1252ToUtf8(boardText);
    // Only single bytes below 0x20 and 0x7F are replaced. Every byte of a UTF-8 multibyte sequence
    // is 0x80 or above, so those pass untouched.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return text;
}

// Pads or cuts a UTF-8 text to the width in characters.
std::string Cell(const std::string& utf8, std::size_t width)
{
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t len = 1;
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the sequence length, and a stray continuation byte counts as one
        // character. For "Zoë" at width 4, the ë takes two bytes, three characters are copied and
        // one blank pads the cell.
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        if (chars == width)
            break;
        out.append(utf8, i, len);
        i += len;
        ++chars;
    }
    // chars never exceeds width, so this subtraction cannot wrap.
    out.append(width - chars, ' ');
    return out;
}

std::string Trimmed(const std::string& text)
{
    return std::string(TrimBlanks(text));
}

// The widths add up to 83; with five separating blanks that gives 88, the length of the rule under
// the table.
constexpr std::size_t Widths[6] = {4, 24, 14, 26, 8, 7};
const char* const Titles[6] = {"Node",   "Current/Last Caller", "Security", "Activity/Status", "Speed",
                               "Time On"};

} // namespace

TextNodeView::TextNodeView(std::ostream& out, bool terminal, TimeText timeText)
    : m_out(out), m_terminal(terminal), m_time(std::move(timeText))
{
}

void TextNodeView::clearRows()
{
    m_rows.clear();
    m_dirty = true;
}

void TextNodeView::addRow(const NodeRow& row)
{
    m_rows.push_back(row);
    m_dirty = true;
}

void TextNodeView::setRow(int node, const NodeRow& row)
{
    // Node numbers are 1-based and the row must already exist through addRow; any other number is
    // ignored.
    if (node < 1 || node > static_cast<int>(m_rows.size()))
        return;
    m_rows[static_cast<std::size_t>(node - 1)] = row;
    m_dirty = true;
    if (!m_terminal)
        line(rowLine(row));
}

void TextNodeView::setStatusText(const std::string& text)
{
    // An unchanged text is dropped, so line mode does not repeat it on every poll.
    if (text == m_status)
        return;
    m_status = text;
    m_dirty = true;
    // The lines of the current node repeat what its row says; other texts (the board stopped
    // answering, a wcCODE start) are lines of their own.
    if (!m_terminal && text.rfind("Node Status: ", 0) != 0 && text.rfind("Online: ", 0) != 0 &&
        text.rfind("User Signing On. ", 0) != 0)
        line(Shown(text));
}

void TextNodeView::setCaption(const std::string& text)
{
    // The caption is only stored; neither table nor flush draws it.
    m_caption = text;
}

void TextNodeView::showWarning(const std::string& text)
{
    note(text);
}

void TextNodeView::note(const std::string& text)
{
    std::string shown = Shown(text);
    std::replace(shown.begin(), shown.end(), '\r', ' ');
    if (!m_terminal) {
        line(shown);
        return;
    }
    m_notes.push_back((m_time ? m_time() + "  " : std::string()) + shown);
    // Only the five latest notes are kept, and the oldest one is dropped.
    if (m_notes.size() > 5)
        m_notes.erase(m_notes.begin());
    m_dirty = true;
}

void TextNodeView::line(const std::string& text)
{
    // The stream is flushed after each line so that a pipe or log file sees every change at once.
    m_out << (m_time ? m_time() + "  " : std::string()) << text << '\n';
    m_out.flush();
}

std::string TextNodeView::rowLine(const NodeRow& row)
{
    return "node " + Trimmed(row.node) + ": " + Shown(Trimmed(row.caller)) + " | " +
           Shown(Trimmed(row.security)) + " | " + Shown(Trimmed(row.status)) + " | " +
           Shown(Trimmed(row.speed)) + " | " + Trimmed(row.timeOn);
}

std::string TextNodeView::table() const
{
    std::string t;
    for (int c = 0; c < 6; ++c)
        t += Cell(Titles[c], Widths[c]) + (c < 5 ? " " : "\n");
    for (const NodeRow& r : m_rows) {
        const std::string cells[6] = {
            Trimmed(r.node),          Shown(Trimmed(r.caller)), Shown(Trimmed(r.security)),
            Shown(Trimmed(r.status)), Shown(Trimmed(r.speed)),  Trimmed(r.timeOn)};
        std::string l;
        for (int c = 0; c < 6; ++c)
            l += (c == 0 ? std::string(Widths[0] - std::min(Widths[0], cells[0].size()), ' ') + cells[0]
                         : Cell(cells[c], Widths[c])) +
                 (c < 5 ? " " : "");
        while (!l.empty() && l.back() == ' ')
            l.pop_back();
        t += l + "\n";
    }
    t += std::string(88, '-') + "\n";
    t += Shown(m_status) + "\n";
    return t;
}

void TextNodeView::flush()
{
    if (!m_terminal) {
        m_dirty = false;
        return;
    }
    if (!m_dirty)
        return;
    m_dirty = false;
    // Home, clear the screen, the table, then the latest notes.
    m_out << "\x1b[H\x1b[2J" << table();
    for (const std::string& n : m_notes)
        m_out << n << '\n';
    m_out << "Ctrl+C ends Kelvane.\n";
    m_out.flush();
}
