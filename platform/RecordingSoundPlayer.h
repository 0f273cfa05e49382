#pragma once
// A SoundPlayer for tests: records the wave files asked for.

#include "platform/SoundPlayer.h"

#include <string>
#include <vector>

class RecordingSoundPlayer : public SoundPlayer
{
public:
    void play(const std::string& waveFile) override { m_played.push_back(waveFile); }
    const std::vector<std::string>& played() const { return m_played; }
    void clear() { m_played.clear(); }

private:
    std::vector<std::string> m_played;
};
