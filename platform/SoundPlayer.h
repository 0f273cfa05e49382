#pragma once
// Plays a wave file asynchronously; silent where there is no audio device. Never blocks.

#include <string>

class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const std::string& waveFile) = 0;
};
