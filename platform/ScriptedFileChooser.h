/*
 * Answers FileChooser requests from a queue a test fills with queue. Every call, whatever its
 * kind, first records a Request and then consumes at most one queued answer. An empty queue
 * returns false without consuming anything. A queued empty string is consumed and counts as a
 * cancel. On every false result the caller's path is left as it was.
 */
#pragma once
// A FileChooser for tests: the next answers come from a queue (an empty text = cancel);
// every request is recorded.

#include "platform/FileChooser.h"

#include <deque>
#include <string>
#include <vector>

class ScriptedFileChooser : public FileChooser
{
public:
    struct Request
    {
        std::string kind; // "open", "save", "dir"
        std::string title;
        std::string dir;
        std::string filter;
    };

    void queue(std::string path) { m_answers.push_back(std::move(path)); }

    bool openFile(const std::string& title, const std::string& dir, const std::string& filter,
                  std::string& path) override
    {
        return answer({"open", title, dir, filter}, path);
    }
    bool saveFile(const std::string& title, const std::string& dir, const std::string& filter,
                  std::string& path) override
    {
        return answer({"save", title, dir, filter}, path);
    }
    bool chooseDirectory(const std::string& title, const std::string& dir, std::string& path) override
    {
        // Directory requests record an empty filter, because chooseDirectory takes none.
        return answer({"dir", title, dir, {}}, path);
    }

    const std::vector<Request>& requests() const { return m_requests; }

private:
    bool answer(Request request, std::string& path)
    {
        // The request is recorded before the queue is checked, so a test can see requests that
        // were answered with a cancel.
        m_requests.push_back(std::move(request));
        if (m_answers.empty())
            return false;
        // The answer is copied before pop_front, because popping destroys the front element.
        std::string next = m_answers.front();
        m_answers.pop_front();
        if (next.empty())
            return false;
        path = next;
        return true;
    }

    std::deque<std::string> m_answers;
    std::vector<Request> m_requests;
};
