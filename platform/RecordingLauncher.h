#pragma once
// A Launcher for tests: records every launch and answers with a set result (started).

#include "platform/Launcher.h"

#include <string>
#include <vector>

class RecordingLauncher : public Launcher
{
public:
    struct Launch
    {
        std::string file;
        std::string params;
        std::string dir;
        int showMode;
    };

    int open(const std::string& file, const std::string& params, const std::string& dir,
             int showMode = lsmNormal) override
    {
        m_launches.push_back({file, params, dir, showMode});
        return m_result;
    }

    void setResult(int result) { m_result = result; }
    const std::vector<Launch>& launches() const { return m_launches; }

private:
    int m_result = leStarted;
    std::vector<Launch> m_launches;
};
