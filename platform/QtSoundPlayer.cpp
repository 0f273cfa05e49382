/*
 * Plays sounds on a small pool of at most EffectCount QSoundEffects used in turn, so a new sound
 * normally leaves the previous one playing. Each play call stops the effect it reuses, sets the
 * file and starts it without waiting.
 */
#include "platform/QtSoundPlayer.h"

#include "platform/QtText.h"

#include <QSoundEffect>
#include <QUrl>

namespace {
constexpr std::size_t EffectCount = 4;
}

QtSoundPlayer::QtSoundPlayer() = default;
QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::play(const std::string& waveFile)
{
    if (waveFile.empty())
        return;
    // The pool grows by one effect per call until it is full, and each new effect is used at once.
    // Trace: the 1st to 4th calls create and use effects 0 to 3. The 5th call reuses effect 0 and
    // stops whatever it was playing.
    if (m_effects.size() < EffectCount) {
        m_effects.push_back(std::make_unique<QSoundEffect>());
        m_next = m_effects.size() - 1;
    }
    QSoundEffect& effect = *m_effects[m_next];
    m_next = (m_next + 1) % EffectCount;
    effect.stop();
    effect.setSource(QUrl::fromLocalFile(FromCp1252(waveFile)));
    effect.play(); // starts once loaded; never waited on
}
