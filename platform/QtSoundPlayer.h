#pragma once
// SoundPlayer on Qt Multimedia: each play starts at once and returns; without an audio device
// it stays silent. Nothing ever waits for a sound to end.

#include "platform/SoundPlayer.h"

#include <QObject>

#include <memory>
#include <vector>

class QSoundEffect;

class QtSoundPlayer : public SoundPlayer
{
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    void play(const std::string& waveFile) override;

private:
    // A few effects in turn, so that a new sound does not cut the one before it short.
    std::vector<std::unique_ptr<QSoundEffect>> m_effects;
    std::size_t m_next = 0;
};
