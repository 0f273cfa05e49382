#pragma once
// The node list on a terminal, for `kelvane --console`: the node monitor writes its rows here as
// it writes them to the main window. On a terminal the whole table is drawn anew after each poll
// that changed it (node, caller, profile, activity, speed, time on, then the status line); when
// the output is a file or a pipe every changed row and status text is one line of its own.

#include "kelvane/db/UserDataView.h"
#include "kelvane/monitor/MonitorServices.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class TextNodeView : public NodeMonitorView, public UserDataView
{
public:
    // The time in front of each line of the line mode ("HH:MM:SS").
    using TimeText = std::function<std::string()>;

    TextNodeView(std::ostream& out, bool terminal, TimeText timeText);

    // ---- NodeMonitorView ----
    void clearRows() override;
    void addRow(const NodeRow& row) override;
    void setRow(int node, const NodeRow& row) override;
    std::string statusText() const override { return m_status; }
    void setStatusText(const std::string& text) override;
    void setCaption(const std::string& text) override;

    // ---- UserDataView ----
    void setProgress(int, int) override {}
    void clearProgress() override {}
    void showWarning(const std::string& text) override;
    void addCallerListEntry(const std::string&) override {}
    void beep() override {}

    // A line of its own (a page, a message of the board side), in either mode.
    void note(const std::string& text);
    // After a poll: on a terminal the table is drawn anew when anything changed.
    void flush();
    // The table as text: a header line, one line per node, a rule and the status line.
    std::string table() const;
    // A row as one line of the line mode.
    static std::string rowLine(const NodeRow& row);

    const std::vector<NodeRow>& rows() const { return m_rows; }

private:
    void line(const std::string& text);

    std::ostream& m_out;
    bool m_terminal;
    TimeText m_time;
    std::vector<NodeRow> m_rows;
    std::string m_status;
    std::string m_caption;
    std::vector<std::string> m_notes; // the latest lines shown under the table on a terminal
    bool m_dirty = true;
};
